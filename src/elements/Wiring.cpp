/*
 * Serves wiring cells from one set of elements shared by the whole program. Elements() builds that
 * set on its first call, WireElement() picks from it by code through a table, and WireTextWidths()
 * asks the picked elements for their text widths once and keeps the answers. The draw functions
 * hand those kept widths to ldwire::DrawWire. FollowerOf() uses none of this state and reads just
 * the cell.
 */
#include "elements/Wiring.h"

#include <algorithm>
#include <cstddef>

#include "elements/ConnectElements.h"
#include "elements/FlowElements.h"
#include "elements/WireDraw.h"
#include "settings/GlyphSettings.h"

namespace {

// Built on first use and never changed: the rows only refer to them.
struct WireElements {
    CLDEltPowerLeft rail;
    CLDEndOfRung endOfRung;
    CLDEltSynchro blank{0};
    CLDEltSynchro wired{1};
    CLDEltConnectHor link;
    CLDEltConnect connect1{1};
    CLDEltConnect connect2{2};
    CLDEltConnect connect3{3};
    CLDEltConnectEnd connectEnd1{1};
    CLDEltConnectEnd connectEnd2{2};
    CLDEltConnectEnd connectEnd3{3};
    CLDEltConnectVert vertical;
};

WireElements& Elements() {
    static WireElements elements;
    return elements;
}

} // namespace

const LDWireTextWidths& WireTextWidths() {
    // The lambda runs on the first call alone, so a width that an element reports differently
    // later is not picked up.
    static const LDWireTextWidths widths = [] {
        LDWireTextWidths w;
        // The bound is inclusive: text1 and text2 need kVertical + 1 entries.
        for (std::size_t code = 0; code <= static_cast<std::size_t>(LDWire::kVertical); ++code) {
            const CLDElt* element = WireElement(static_cast<LDWire>(code));
            w.text1[code] = element->GetText1Width();
            w.text2[code] = element->GetText2Width();
        }
        return w;
    }();
    return widths;
}

int DrawWireLine(LDWire wire, LDDrawContext ctx, std::string* line, int lineKind) {
    return ldwire::DrawWire(wire, ctx, line, lineKind, WireTextWidths());
}

int DrawWireLineIn(LDWire wire, const LDDrawContext& ctx, std::string* line, int lineKind) {
    return ldwire::DrawWire(wire, ctx, line, lineKind, WireTextWidths());
}

int DrawWireLineIn(LDWire wire, const LDDrawContext& ctx, LDLineCursor* line, int lineKind) {
    return ldwire::DrawWire(wire, ctx, line, lineKind, WireTextWidths());
}

CLDElt* WireElement(LDWire wire) {
    // Indexed by code; a code outside the list stands for a blank filler.
    static CLDElt* const table[] = {
        &Elements().blank,       &Elements().rail,        &Elements().endOfRung,
        &Elements().blank,       &Elements().wired,       &Elements().link,
        &Elements().connect1,    &Elements().connect2,    &Elements().connect3,
        &Elements().connectEnd1, &Elements().connectEnd2, &Elements().connectEnd3,
        &Elements().vertical,
    };
    // This checks the count, not the order: two swapped entries still compile and give cells the
    // wrong element.
    static_assert(sizeof(table) / sizeof(table[0]) == static_cast<std::size_t>(LDWire::kVertical) + 1,
                  "one element per wiring code");
    // A negative code wraps to a huge value here, so the single upper bound below catches it too.
    const auto code = static_cast<std::size_t>(wire);
    return code < sizeof(table) / sizeof(table[0]) ? table[code] : table[0];
}

int FollowerOf(const LDCell* next) {
    if (next == nullptr)
        return kFollowNone;
    if (next->IsWire()) {
        if (next->Wire() == LDWire::kFillerBlank)
            return kFollowBlank;
        if (next->Wire() == LDWire::kFillerWired)
            return kFollowFiller;
    }
    // Other wiring codes and cells with their own element count alike.
    return kFollowOther;
}
