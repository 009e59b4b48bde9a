// CLDInputOutput: one pin of a function block, with its label (split at its last colon into head
// and tail) drawn inside the box and two texts drawn outside it.
#pragma once

#include "elements/Element.h"

class CLDFBlock;

class CLDInputOutput {
  public:
    CLDInputOutput() = default;
    CLDInputOutput(const CLDInputOutput&) = delete;
    CLDInputOutput& operator=(const CLDInputOutput&) = delete;

    int Append(CLDInputOutput* pin);
    CLDInputOutput* GetNext() { return m_pNext; }
    void SetText1(const char* text);
    const char* GetText1() { return TextOrNull(m_pszText1); }
    void SetText2(const char* text);
    const char* GetText2() { return TextOrNull(m_pszText2); }
    void SetLabel(const char* text);
    int GetText1Lines() { return m_nText1Lines; }
    int GetText1Width() { return m_nText1Width; }
    int GetText2Lines() { return m_nText2Lines; }
    int GetText2Width() { return m_nText2Width; }
    int GetLabelLines() { return m_nLabelLines; }
    int GetLabelWidth() { return m_nLabelWidth; }
    void SetText1Lines(int lines);
    void SetText2Lines(int lines);
    // The block told of every change, so that it keeps its maxima over its pins right.
    void SetOwner(CLDFBlock* owner) { m_pOwner = owner; }

    // The outside texts with their kept lengths (empty when absent), for drawing their lines.
    std::string_view GetText1View() const { return *m_pszText1; }
    std::string_view GetText2View() const { return *m_pszText2; }
    // 0: the tail, 1: the head, any other value: the whole label; each may be null.
    const char* GetLabel(int choice) const;

  private:
    void Changed();
    // The owner's arena, where long texts are kept; null without one.
    LDArena* Arena() const;

    CLDInputOutput* m_pNext = nullptr;
    CLDFBlock* m_pOwner = nullptr;
    LDText m_pszText1;
    LDText m_pszText2;
    // The label, and a copy of its part before the last colon; the tail is the label from
    // m_nLabelTail on.
    LDText m_pszLabelHead;
    LDText m_pszLabel;
    int m_nText1Lines = 1;
    int m_nText1Width = 0;
    int m_nText2Lines = 1;
    int m_nText2Width = 0;
    int m_nLabelLines = 0;
    int m_nLabelWidth = 0;
    std::size_t m_nLabelTail = 0;
};
