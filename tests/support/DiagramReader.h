// Reads a drawn rung back into the circuit it shows, as an engineer reading the drawing would:
// wires, verticals, branch points and the contacts with their names. It knows only the glyphs of
// the round-trip glyph set (UseRoundTripGlyphs), in which every corner and junction of a group
// has a glyph of its own, so a corner is never read as a tee.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ldtest {

// Fills the glyph table with the round-trip glyph set.
void UseRoundTripGlyphs();

class DiagramReader {
  public:
    // The drawing lines of one rung, top to bottom (no folio or rung header).
    explicit DiagramReader(const std::vector<std::string>& lines);

    // Empty when the drawing could be read; else what could not be read.
    const std::string& GetError() const { return m_Error; }
    // The contacts found, by name.
    std::vector<std::string> GetContactNames() const;
    // Whether the coil is powered when exactly the named contacts in `on` are actuated.
    bool Powers(const std::map<std::string, bool>& on) const;

  private:
    struct Contact {
        std::string name;
        bool inverted;
        int left;  // wire node on each side of the contact
        int right;
    };
    int Find(int node) const;
    void Join(int a, int b);

    std::vector<std::string> m_Lines;
    mutable std::vector<int> m_Parent; // union-find over the cells of the drawing
    std::vector<Contact> m_Contacts;
    int m_nSource = -1;
    int m_nCoil = -1;
    std::string m_Error;
};

} // namespace ldtest
