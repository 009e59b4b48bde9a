#include "rung/Branch.h"

#include <algorithm>

#include "elements/ConnectElements.h"
#include "elements/FBlock.h"
#include "elements/FlowElements.h"

namespace {

bool IsJumpOrReturn(const CLDElt* element) {
    return element != nullptr &&
           (element->GetKind() == kKindJump || element->GetKind() == kKindReturn);
}

} // namespace

CLDBranch::CLDBranch(int rungNumber, LDArena* arena) : m_pArena(arena) {
    if (rungNumber != -1) {
        m_nRung = rungNumber;
        AppendElement<CLDEltPowerLeft>();
    }
}

CLDBranch::~CLDBranch() {
    for (std::size_t i = 0; i < m_Elements.size(); ++i) {
        CLDElt* element = m_Elements[i];
        if (!m_Kept.empty() && m_Kept[i])
            continue;
        if (m_pArena != nullptr)
            LDArena::Destroy(element);
        else
            delete element;
    }
}

CLDElt* CLDBranch::GetLastElement() const {
    return m_Elements.empty() ? nullptr : m_Elements.back();
}

template <class T, class... Args>
T* CLDBranch::AppendElement(Args&&... args) {
    // Room first, so that the element is owned as soon as it exists.
    if (m_Elements.size() == m_Elements.capacity())
        m_Elements.reserve(m_Elements.empty() ? 4 : 2 * m_Elements.size());
    T* added = m_pArena != nullptr ? m_pArena->Create<T>(std::forward<Args>(args)...)
                                   : new T(std::forward<Args>(args)...);
    if (m_bHolding) {
        added->SetRung(m_nRung);
        if (m_pFirst == nullptr)
            m_pFirst = added;
    } else if (CLDElt* last = GetLastElement()) {
        last->Append(added);
    } else {
        m_pFirst = added;
        added->SetRung(m_nRung);
    }
    m_Elements.push_back(added);
    if (!m_Kept.empty())
        m_Kept.push_back(false);
    m_nCount += 1;
    return added;
}

template <class T>
T* CLDBranch::AppendLinked() {
    // Two symbols in series are separated by one horizontal link.
    if (!m_bHolding && NeedsLink(GetLastElement()) != 0)
        AppendElement<CLDEltConnectHor>();
    return AppendElement<T>();
}

void CLDBranch::AppendSynchro(int wired) {
    AppendElement<CLDEltSynchro>(wired);
}

void CLDBranch::AppendKept(CLDElt* element) {
    if (element == nullptr)
        return;
    if (m_Elements.size() == m_Elements.capacity())
        m_Elements.reserve(m_Elements.empty() ? 4 : 2 * m_Elements.size());
    if (m_Kept.size() != m_Elements.size())
        m_Kept.assign(m_Elements.size(), false);
    m_Kept.reserve(m_Elements.capacity());
    element->Unlink();
    if (CLDElt* last = GetLastElement()) {
        last->Append(element);
    } else {
        m_pFirst = element;
        element->SetColumn(0);
        element->SetRung(m_nRung);
    }
    m_Elements.push_back(element);
    m_Kept.push_back(true);
    m_nCount += 1;
}

void CLDBranch::AppendFiller(int wired) {
    AppendElement<CLDEltSynchro>(wired);
}

void CLDBranch::AppendLink() {
    AppendElement<CLDEltConnectHor>();
}

void CLDBranch::AppendConnect(int type) {
    AppendElement<CLDEltConnect>(type);
}

void CLDBranch::AppendConnectEnd(int type) {
    AppendElement<CLDEltConnectEnd>(type);
}

int CLDBranch::NeedsLink(CLDElt* element) {
    if (element == nullptr)
        return 0;
    const int kind = element->GetKind();
    return (kind >= 5 && kind <= 15) || kind == kKindConnectHor ? 1 : 0;
}

void CLDBranch::AddContact(int kind) {
    AppendLinked<CLDElt>()->SetKind(kind);
}

void CLDBranch::AddCoil(int kind) {
    AddContact(kind);
}

void CLDBranch::AddFunctionBlock() {
    AppendLinked<CLDFBlock>();
}

void CLDBranch::AddJump() {
    AppendElement<CLDEltJump>();
}

void CLDBranch::AddReturn() {
    AppendElement<CLDEltReturn>();
}

void CLDBranch::AddConnectVert() {
    AppendElement<CLDEltConnectVert>();
}

void CLDBranch::AddEndOfRung() {
    if (!m_bHolding && IsJumpOrReturn(GetLastElement()))
        return;
    AppendElement<CLDEndOfRung>();
}

void CLDBranch::AddConnect(int type) {
    // A further row opened below a lowest row turns its connection into one that goes on below.
    if (type == 2 && m_pParent != nullptr) {
        CLDElt* parentLast = m_pParent->GetLastElement();
        if (parentLast != nullptr && parentLast->GetKind() == kKindConnect)
            static_cast<CLDEltConnect*>(parentLast)->SetConnectType(3);
    }
    CLDElt* last = GetLastElement();
    if (last == nullptr) {
        AppendElement<CLDEltConnect>(type);
        m_bWired = 1;
        return;
    }
    const int kind = last->GetKind();
    if (kind != kKindConnect && kind != kKindConnectEnd && kind != kKindConnectVert) {
        if (type == 3 && NeedsLink(last) != 0)
            AppendElement<CLDEltConnectHor>();
        AppendElement<CLDEltConnect>(type);
    }
    m_bWired = kind == kKindConnectVert ? 0 : 1;
}

void CLDBranch::AddConnectEnd(int flag) {
    // No closing when the row below, past its trailing fillers, ends with a jump or a return, or
    // holds fillers only.
    bool wanted = true;
    if (m_pNext != nullptr) {
        int index = m_pNext->GetCount() - 1;
        while (index >= 0 && m_pNext->GetElementAt(index)->GetKind() == kKindSynchro)
            --index;
        if (index < 0 || IsJumpOrReturn(m_pNext->GetElementAt(index)))
            wanted = false;
    }
    const int type = m_pParent == nullptr ? 1 : (flag == 0 ? 3 : 2);
    CLDElt* last = GetLastElement();
    if (last == nullptr) {
        AppendElement<CLDEltConnectEnd>(2);
        return;
    }
    const int kind = last->GetKind();
    if (kind == kKindConnectEnd || IsJumpOrReturn(last) || IsBlankSynchro(last))
        return;
    if (wanted)
        AppendElement<CLDEltConnectEnd>(type);
}

void CLDBranch::AddSynchro() {
    // A row is never longer than the rows it was opened from: lengthen the ancestors too.
    CLDBranch* row = this;
    row->AppendSynchro(row->m_bWired);
    while (row->m_pParent != nullptr && row->m_pParent->GetCount() < row->GetCount()) {
        row = row->m_pParent;
        row->AppendSynchro(row->m_bWired);
    }
}

void CLDBranch::PadToNext() {
    while (m_pNext != nullptr && m_pNext->GetCount() - 1 > m_nCount)
        AppendSynchro(m_bOpen);
}

void CLDBranch::InsertBelow(CLDBranch* row) {
    if (row == nullptr)
        return;
    if (m_pNext != nullptr) {
        // Bring the new row into line with the row it is inserted above.
        int n = m_pNext->GetCount() - 1;
        CLDElt* last = m_pNext->GetLastElement();
        if (last != nullptr && last->GetKind() == kKindConnectVert)
            n -= 1;
        for (int i = 0; i < n; ++i)
            row->AddSynchro();
        row->AddConnectVert();
    }
    m_pNext = row;
}

void CLDBranch::CloseBranch() {
    CLDBranch* top = m_pParent;
    while (top != nullptr && top->IsOpen() != 1)
        top = top->GetParent();
    for (CLDBranch* b = this; b != nullptr && b != top; b = b->GetParent()) {
        if (top != nullptr) {
            int target = top->GetCount();
            CLDElt* topLast = top->GetLastElement();
            if (topLast != nullptr && topLast->GetKind() == kKindConnectEnd)
                target -= 1;
            const int filler = IsJumpOrReturn(b->GetLastElement()) ? 0 : b->IsOpen();
            while (b->GetCount() < target)
                b->AppendSynchro(filler);
            while (b->GetCount() < m_nCount - 1)
                b->AppendSynchro(b->IsOpen());
        }
        b->AddConnectEnd(1);
    }
    SetOpen(0);
}

void CLDBranch::SetOpen(int open) {
    if (m_pClosedRows != nullptr && (m_bOpen == 0) != (open == 0))
        *m_pClosedRows += open == 0 ? 1 : -1;
    m_bOpen = open;
}

int CLDBranch::HasFunctionBlock() {
    for (const auto& element : m_Elements)
        if (element->GetKind() == kKindFBlock)
            return 1;
    return 0;
}

int CLDBranch::CountRange(int from, int to) {
    if (GetElementAt(from) == nullptr)
        return -1;
    int present = 0;
    for (int i = from; i < to; ++i)
        if (GetElementAt(i) != nullptr)
            ++present;
    return present - 1;
}

void CLDBranch::GetSymbolHeights(LDDrawContext ctx, std::vector<int>* heights) const {
    heights->clear();
    heights->reserve(m_Elements.size());
    for (CLDElt* element : m_Elements)
        heights->push_back(element->GetSymbolHeight(ctx));
    if (m_pNext == nullptr)
        return;
    int groupStart = -1;
    int tallest = 0;
    const int count = static_cast<int>(m_Elements.size());
    for (int i = 0; i < count; ++i) {
        const int kind = m_Elements[static_cast<std::size_t>(i)]->GetKind();
        if (kind == kKindConnect)
            groupStart = i;
        if (groupStart != -1 || kind == kKindConnectEnd)
            tallest = std::max(tallest, (*heights)[static_cast<std::size_t>(i)]);
        if (kind == kKindConnectEnd) {
            if (groupStart != -1)
                for (int k = groupStart; k <= i; ++k)
                    (*heights)[static_cast<std::size_t>(k)] = tallest;
            groupStart = -1;
            tallest = 0;
        }
    }
}

void CLDBranch::ClearListed() {
    for (const auto& element : m_Elements)
        element->ClearListed();
}

CLDElt* CLDBranch::GetElementAt(int index) {
    return index >= 0 && index < static_cast<int>(m_Elements.size())
               ? m_Elements[static_cast<std::size_t>(index)]
               : nullptr;
}

int CLDBranch::GetMaxText1Lines(int blocksOnly) const {
    int lines = 0;
    for (const CLDElt* element : m_Elements)
        if (blocksOnly == 0 || element->GetKind() == kKindFBlock)
            lines = std::max(lines, element->GetText1Lines());
    return lines;
}

int CLDBranch::GetMaxText2Lines(int blocksOnly) const {
    int lines = 0;
    for (const CLDElt* element : m_Elements)
        if (blocksOnly == 0 || element->GetKind() == kKindFBlock)
            lines = std::max(lines, element->GetText2Lines());
    return lines;
}

int CLDBranch::GetMaxSymbolHeight(LDDrawContext ctx, int* height) const {
    std::vector<int> heights;
    GetSymbolHeights(ctx, &heights);
    int tallest = 0;
    int index = 0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        if (heights[i] > tallest) {
            tallest = heights[i];
            index = static_cast<int>(i);
        }
    }
    if (height != nullptr)
        *height = tallest;
    return index;
}

int CLDBranch::GetTotalWidth(LDDrawContext ctx) const {
    int width = 0;
    for (const CLDElt* element : m_Elements)
        width += element->GetWidth(ctx);
    return width;
}
