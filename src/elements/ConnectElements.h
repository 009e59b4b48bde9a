// The wiring between the symbols of a rung: the opening and closing points of a parallel group,
// the vertical run through an inserted row, and the horizontal link between two symbols.
#pragma once

#include "elements/Element.h"

// Opening of a parallel group: type 1 on its top row, 2 on its lowest row, 3 between.
class CLDEltConnect final : public CLDElt {
  public:
    explicit CLDEltConnect(int type);
    void DrawText1Line(LDDrawContext ctx, std::string* line) override;
    void DrawText2Line(LDDrawContext ctx, std::string* line) override;
    int DrawSymbolLine(LDDrawContext ctx, std::string* line) override;
    int DrawVerticalLink(std::string* line) override;
    void DrawBlank(LDDrawContext ctx, std::string* line) override;
    int GetMinSymbolWidth() const override;
    int GetText1Lines() const override { return 1; }
    int GetText2Lines() const override { return 1; }
    int GetText1Width() const override { return 2; }
    int GetText2Width() const override { return 2; }
    virtual void SetConnectType(int type);
    int GetConnectType() const { return m_nConnectType; }

  private:
    int m_nConnectType;
};

// Closing of a parallel group: type 1 on a row without parent, 2 on a lower row, 3 on a nested
// group's top row.
class CLDEltConnectEnd final : public CLDElt {
  public:
    explicit CLDEltConnectEnd(int type);
    void DrawText1Line(LDDrawContext ctx, std::string* line) override;
    void DrawText2Line(LDDrawContext ctx, std::string* line) override;
    int DrawSymbolLine(LDDrawContext ctx, std::string* line) override;
    int DrawVerticalLink(std::string* line) override;
    void DrawBlank(LDDrawContext ctx, std::string* line) override;
    int GetMinSymbolWidth() const override;
    int GetText1Lines() const override { return 1; }
    int GetText2Lines() const override { return 1; }
    int GetText1Width() const override { return 2; }
    int GetText2Width() const override { return 2; }
    virtual void SetConnectType(int type);
    virtual int GetConnectType();

  private:
    int m_nConnectType;
};

// Horizontal link between two adjacent symbols.
class CLDEltConnectHor final : public CLDElt {
  public:
    CLDEltConnectHor();
    int DrawSymbolLine(LDDrawContext ctx, std::string* line) override;
    int GetMinSymbolWidth() const override;
    int GetText1Lines() const override { return 1; }
    int GetText2Lines() const override { return 1; }
    int GetText1Width() const override { return 0; }
    int GetText2Width() const override { return 0; }

};

// A column through which the vertical line of a group passes on an inserted row.
class CLDEltConnectVert final : public CLDElt {
  public:
    CLDEltConnectVert();
    void DrawText1Line(LDDrawContext ctx, std::string* line) override;
    void DrawText2Line(LDDrawContext ctx, std::string* line) override;
    int DrawSymbolLine(LDDrawContext ctx, std::string* line) override;
    void DrawBlank(LDDrawContext ctx, std::string* line) override;
    int GetText1Lines() const override { return 1; }
    int GetText2Lines() const override { return 1; }
    int GetText1Width() const override { return 2; }
    int GetText2Width() const override { return 2; }
};
