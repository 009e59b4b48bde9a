#include "elements/Wiring.h"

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

CLDElt* WireElement(LDWire wire) {
    WireElements& e = Elements();
    switch (wire) {
    case LDWire::kRail: return &e.rail;
    case LDWire::kEndOfRung: return &e.endOfRung;
    case LDWire::kFillerBlank: return &e.blank;
    case LDWire::kFillerWired: return &e.wired;
    case LDWire::kLink: return &e.link;
    case LDWire::kConnect1: return &e.connect1;
    case LDWire::kConnect2: return &e.connect2;
    case LDWire::kConnect3: return &e.connect3;
    case LDWire::kConnectEnd1: return &e.connectEnd1;
    case LDWire::kConnectEnd2: return &e.connectEnd2;
    case LDWire::kConnectEnd3: return &e.connectEnd3;
    case LDWire::kVertical: return &e.vertical;
    }
    return &e.blank;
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
