// CLDConstraint: the page geometry of a program's folios and the five display switches, the
// eight values of SetConstraint.
#pragma once

class CLDConstraint {
  public:
    CLDConstraint() { SetDefaults(); }
    virtual ~CLDConstraint() = default;

    // Display switches back to their defaults; the geometry is not touched.
    virtual void SetDefaults() {
        m_bShowText1 = 1;
        m_bShowText2 = 1;
        m_bShowComment = 1;
        m_bShowReference = 0;
        m_nPinTextChoice = 1;
    }
    // Stores all eight values unchanged.
    virtual void Set(int width, int height, int firstHeight, int showText1, int showText2,
                     int showComment, int showReference, int pinTextChoice) {
        m_nWidth = width;
        m_nHeight = height;
        m_nFirstHeight = firstHeight;
        m_bShowText1 = showText1;
        m_bShowText2 = showText2;
        m_bShowComment = showComment;
        m_bShowReference = showReference;
        m_nPinTextChoice = pinTextChoice;
    }
    virtual void SetWidth(int width) { m_nWidth = width; }
    virtual void SetHeight(int height) { m_nHeight = height; }

    int GetWidth() const { return m_nWidth; }
    // The first folio of a band (folioInBand 1) has its own height.
    int GetHeight(int folioInBand) const { return folioInBand == 1 ? m_nFirstHeight : m_nHeight; }
    int GetOption(int index) const {
        switch (index) {
        case 0: return m_bShowText1;
        case 1: return m_bShowText2;
        case 2: return 1;
        case 3: return m_bShowReference;
        default: return 0;
        }
    }

    // The geometry has no default: 0 until set, which the layout refuses.
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nFirstHeight = 0;
    int m_bShowText1 = 1;
    int m_bShowText2 = 1;
    int m_bShowComment = 1;
    int m_bShowReference = 0;
    int m_nPinTextChoice = 1;
};
