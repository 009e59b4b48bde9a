#include "elements/InputOutput.h"

#include "elements/FBlock.h"

int CLDInputOutput::Append(CLDInputOutput* pin) {
    if (m_pNext == nullptr)
        m_pNext = pin;
    return 1;
}

void CLDInputOutput::SetText1(const char* text) {
    if (text == nullptr)
        return;
    m_pszText1 = std::string_view(text);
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
    m_pszText2 = std::string_view(text);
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
    m_pszLabel = std::string_view(text);
    const std::size_t colon = m_pszLabel->rfind(':');
    if (colon == std::string::npos) {
        m_pszLabelHead.reset();
        m_pszLabelTail = *m_pszLabel;
    } else {
        m_pszLabelTail = m_pszLabel->substr(colon + 1);
        m_pszLabelHead = m_pszLabel->substr(0, colon);
    }
    const std::size_t length = m_pszLabelTail->size();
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

const char* CLDInputOutput::GetLabel(int choice) const {
    switch (choice) {
    case 0: return TextOrNull(m_pszLabelTail);
    case 1: return TextOrNull(m_pszLabelHead);
    default: return TextOrNull(m_pszLabel);
    }
}
