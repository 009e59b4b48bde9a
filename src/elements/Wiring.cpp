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

// CLDElt::DrawLine for an element of exactly type T: T is final, so every call in it is bound
// to T's own functions.
template <class T>
int DrawAs(T& element, LDDrawContext ctx, std::string* line, int lineKind) {
    switch (lineKind) {
    case kLineText1:
        if (ctx.ShowText1 != 0)
            element.DrawText1Line(ctx, line);
        else
            element.DrawBlank(ctx, line);
        break;
    case kLineText2:
        if (ctx.ShowText2 != 0)
            element.DrawText2Line(ctx, line);
        else
            element.DrawBlank(ctx, line);
        break;
    case kLineSymbol:
        if (ctx.ShowSymbol != 0)
            element.DrawSymbolLine(ctx, line);
        break;
    case kLineReference: element.DrawReference(ctx, line); break;
    default: break;
    }
    return lineKind;
}

} // namespace

int DrawWireLine(LDWire wire, LDDrawContext ctx, std::string* line, int lineKind) {
    WireElements& e = Elements();
    switch (wire) {
    case LDWire::kRail: return DrawAs(e.rail, ctx, line, lineKind);
    case LDWire::kEndOfRung: return DrawAs(e.endOfRung, ctx, line, lineKind);
    case LDWire::kFillerBlank: return DrawAs(e.blank, ctx, line, lineKind);
    case LDWire::kFillerWired: return DrawAs(e.wired, ctx, line, lineKind);
    case LDWire::kLink: return DrawAs(e.link, ctx, line, lineKind);
    case LDWire::kConnect1: return DrawAs(e.connect1, ctx, line, lineKind);
    case LDWire::kConnect2: return DrawAs(e.connect2, ctx, line, lineKind);
    case LDWire::kConnect3: return DrawAs(e.connect3, ctx, line, lineKind);
    case LDWire::kConnectEnd1: return DrawAs(e.connectEnd1, ctx, line, lineKind);
    case LDWire::kConnectEnd2: return DrawAs(e.connectEnd2, ctx, line, lineKind);
    case LDWire::kConnectEnd3: return DrawAs(e.connectEnd3, ctx, line, lineKind);
    case LDWire::kVertical: return DrawAs(e.vertical, ctx, line, lineKind);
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
