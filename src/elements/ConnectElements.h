// The wiring between the symbols of a rung: the opening and closing points of a parallel group,
// the vertical run through an inserted row, and the horizontal link between two symbols.
#pragma once

#include "elements/Element.h"

// Opening of a parallel group: type 1 on its top row, 2 on its lowest row, 3 between.
class CLDEltConnect final : public CLDElt {
  public:
    static constexpr LDEltClass kClass = LDEltClass::kConnect;
    explicit CLDEltConnect(int type);
    void SetConnectType(int type);
    int GetConnectType() const { return m_nConnectType; }

  private:
    friend class CLDElt;
    void DoDrawText1Line(LDDrawContext ctx, std::string* line);
    void DoDrawText2Line(LDDrawContext ctx, std::string* line);
    int DoDrawSymbolLine(LDDrawContext ctx, std::string* line);
    int DoDrawVerticalLink(std::string* line);
    void DoDrawBlank(LDDrawContext ctx, std::string* line);
    int DoGetMinSymbolWidth() const;
    int DoGetText1Lines() const { return 1; }
    int DoGetText2Lines() const { return 1; }
    int DoGetText1Width() const { return 2; }
    int DoGetText2Width() const { return 2; }

    int m_nConnectType;
};

// Closing of a parallel group: type 1 on a row without parent, 2 on a lower row, 3 on a nested
// group's top row.
class CLDEltConnectEnd final : public CLDElt {
  public:
    static constexpr LDEltClass kClass = LDEltClass::kConnectEnd;
    explicit CLDEltConnectEnd(int type);
    void SetConnectType(int type);
    int GetConnectType();

  private:
    friend class CLDElt;
    void DoDrawText1Line(LDDrawContext ctx, std::string* line);
    void DoDrawText2Line(LDDrawContext ctx, std::string* line);
    int DoDrawSymbolLine(LDDrawContext ctx, std::string* line);
    int DoDrawVerticalLink(std::string* line);
    void DoDrawBlank(LDDrawContext ctx, std::string* line);
    int DoGetMinSymbolWidth() const;
    int DoGetText1Lines() const { return 1; }
    int DoGetText2Lines() const { return 1; }
    int DoGetText1Width() const { return 2; }
    int DoGetText2Width() const { return 2; }

    int m_nConnectType;
};

// Horizontal link between two adjacent symbols.
class CLDEltConnectHor final : public CLDElt {
  public:
    static constexpr LDEltClass kClass = LDEltClass::kConnectHor;
    CLDEltConnectHor();

  private:
    friend class CLDElt;
    int DoDrawSymbolLine(LDDrawContext ctx, std::string* line);
    int DoGetMinSymbolWidth() const;
    int DoGetText1Lines() const { return 1; }
    int DoGetText2Lines() const { return 1; }
    int DoGetText1Width() const { return 0; }
    int DoGetText2Width() const { return 0; }
};

// A column through which the vertical line of a group passes on an inserted row.
class CLDEltConnectVert final : public CLDElt {
  public:
    static constexpr LDEltClass kClass = LDEltClass::kConnectVert;
    CLDEltConnectVert();

  private:
    friend class CLDElt;
    void DoDrawText1Line(LDDrawContext ctx, std::string* line);
    void DoDrawText2Line(LDDrawContext ctx, std::string* line);
    int DoDrawSymbolLine(LDDrawContext ctx, std::string* line);
    void DoDrawBlank(LDDrawContext ctx, std::string* line);
    int DoGetText1Lines() const { return 1; }
    int DoGetText2Lines() const { return 1; }
    int DoGetText1Width() const { return 2; }
    int DoGetText2Width() const { return 2; }
};
