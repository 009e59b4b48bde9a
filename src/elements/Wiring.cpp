#include "elements/Wiring.h"

#include <cstddef>

#include "elements/ConnectElements.h"
#include "elements/FlowElements.h"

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

int DrawWireLine(LDWire wire, LDDrawContext ctx, std::string* line, int lineKind) {
    WireElements& e = Elements();
    switch (wire) {
    case LDWire::kRail: return e.rail.DrawLine(ctx, line, lineKind);
    case LDWire::kEndOfRung: return e.endOfRung.DrawLine(ctx, line, lineKind);
    case LDWire::kFillerBlank: return e.blank.DrawLine(ctx, line, lineKind);
    case LDWire::kFillerWired: return e.wired.DrawLine(ctx, line, lineKind);
    case LDWire::kLink: return e.link.DrawLine(ctx, line, lineKind);
    case LDWire::kConnect1: return e.connect1.DrawLine(ctx, line, lineKind);
    case LDWire::kConnect2: return e.connect2.DrawLine(ctx, line, lineKind);
    case LDWire::kConnect3: return e.connect3.DrawLine(ctx, line, lineKind);
    case LDWire::kConnectEnd1: return e.connectEnd1.DrawLine(ctx, line, lineKind);
    case LDWire::kConnectEnd2: return e.connectEnd2.DrawLine(ctx, line, lineKind);
    case LDWire::kConnectEnd3: return e.connectEnd3.DrawLine(ctx, line, lineKind);
    case LDWire::kVertical: return e.vertical.DrawLine(ctx, line, lineKind);
    }
    return lineKind;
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
    static_assert(sizeof(table) / sizeof(table[0]) == static_cast<std::size_t>(LDWire::kVertical) + 1,
                  "one element per wiring code");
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
    return kFollowOther;
}
