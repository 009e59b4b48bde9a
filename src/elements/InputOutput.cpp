#include "elements/InputOutput.h"

#include "elements/FBlock.h"

int CLDInputOutput::Append(CLDInputOutput* pin) {
    // An existing successor is kept, so a new pin has to be appended to the last one of the chain.
    // The link does not own the pin.
    if (m_pNext == nullptr)
        m_pNext = pin;
    return 1;
}

void CLDInputOutput::SetText1(const char* text) {
    if (text == nullptr)
        return;
    m_pszText1.AssignIn(Arena(), text);
    const std::size_t length = m_pszText1->size();
    if (length != 0) {
        m_nText1Lines = TextLinesOf(length);
        // One cell more than the text, between it and the neighbouring column.
        m_nText1Width = length < 32 ? static_cast<int>(length) + 1 : 32;
    }
    Changed();
}

void CLDInputOutput::SetText2(const char* text) {
    if (text == nullptr)
        return;
    m_pszText2.AssignIn(Arena(), text);
    const std::size_t length = m_pszText2->size();
    if (length != 0) {
        m_nText2Lines = TextLinesOf(length);
        m_nText2Width = length < 32 ? static_cast<int>(length) : 32;
    }
    Changed();
}

void CLDInputOutput::SetLabel(const char* text) {
    if (text == nullptr)
        return;
    m_pszLabel.AssignIn(Arena(), text);
    const std::string_view label = *m_pszLabel;
    const std::size_t colon = label.rfind(':');
    if (colon == std::string::npos) {
        m_pszLabelHead.reset();
        m_nLabelTail = 0;
    } else {
        m_pszLabelHead.AssignIn(Arena(), label.substr(0, colon));
        m_nLabelTail = colon + 1;
    }
    const std::size_t length = label.size() - m_nLabelTail;
    m_nLabelLines = TextLinesOf(length);
    m_nLabelWidth = length < 32 ? static_cast<int>(length) : 32;
    Changed();
}

void CLDInputOutput::SetText1Lines(int lines) {
    m_nText1Lines = lines;
    Changed();
}

void CLDInputOutput::SetText2Lines(int lines) {
    m_nText2Lines = lines;
    Changed();
}

void CLDInputOutput::Changed() {
    if (m_pOwner != nullptr)
        m_pOwner->PinChanged(this);
}

LDArena* CLDInputOutput::Arena() const {
    return m_pOwner != nullptr ? m_pOwner->GetArena() : nullptr;
}

const char* CLDInputOutput::GetLabel(int choice) const {
    switch (choice) {
    case 0: return m_pszLabel ? m_pszLabel.get() + m_nLabelTail : nullptr;
    case 1: return TextOrNull(m_pszLabelHead);
    default: return TextOrNull(m_pszLabel);
    }
}
