#include "support/DiagramReader.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "settings/GlyphSettings.h"

namespace ldtest {

namespace {

// The round-trip glyphs: none is a letter or a digit, so names in text lines are never read as
// wires, and each corner and junction of a group has its own.
constexpr char kLink = '-';
constexpr char kVertical = '|';
constexpr char kConnect1 = '+';    // wire from the left, leg to the right, line down
constexpr char kConnect2 = '`';    // line from above, leg to the right
constexpr char kConnect3 = '}';    // line from above and on down, leg to the right
constexpr char kConnectEnd1 = '.'; // leg from the left, line down, wire on to the right
constexpr char kConnectEnd2 = '\''; // leg from the left, line from above
constexpr char kConnectEnd3 = '{'; // leg from the left, line from above and on down
constexpr char kRail = '#';
constexpr char kContactBorder = '!';
constexpr char kCoilLeft = '(';
constexpr char kBoxLeft = '<';
constexpr char kBoxRight = '>';

constexpr unsigned kLeft = 1;
constexpr unsigned kRight = 2;
constexpr unsigned kUp = 4;
constexpr unsigned kDown = 8;

unsigned ArmsOf(char glyph) {
    switch (glyph) {
    case kLink: return kLeft | kRight;
    // A vertical followed by a wire is the vertical branching into the row.
    case kVertical: return kUp | kDown | kRight;
    case kConnect1: return kLeft | kRight | kDown;
    case kConnect2: return kUp | kRight;
    case kConnect3: return kUp | kRight | kDown;
    case kConnectEnd1: return kLeft | kDown | kRight;
    case kConnectEnd2: return kLeft | kUp | kRight;
    case kConnectEnd3: return kLeft | kUp | kDown | kRight;
    case kRail: return kRight;
    case kCoilLeft: return kLeft;
    case kBoxLeft: return kLeft;
    case kBoxRight: return kRight;
    default: return 0;
    }
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

} // namespace

void UseRoundTripGlyphs() {
    LDGlyphTable& g = g_Glyphs;
    g.CodeText = '"';
    g.Space = ' ';
    g.Connect1 = kConnect1;
    g.Connect2 = kConnect2;
    g.Connect3 = kConnect3;
    g.ConnectEnd1 = kConnectEnd1;
    g.ConnectEnd2 = kConnectEnd2;
    g.ConnectEnd3 = kConnectEnd3;
    g.EndOfRung = '$';
    g.ConnectVertical = kVertical;
    g.Link = kLink;
    g.ContactBorder = kContactBorder;
    g.ContactDirect = ' ';
    g.ContactInvert = '/';
    g.ContactRising = '^';
    g.ContactFalling = ',';
    g.CoilBorderLeft = kCoilLeft;
    g.CoilBorderRight = ')';
    g.CoilDirect = ' ';
    g.CoilInvert = '/';
    g.CoilRising = '^';
    g.CoilFalling = ',';
    g.CoilSet = '*';
    g.CoilReset = '&';
    g.CornerLeftTop = '%';
    g.CornerRightTop = '%';
    g.CornerLeftBottom = '%';
    g.CornerRightBottom = '%';
    g.BorderLeft = kBoxLeft;
    g.BorderRight = kBoxRight;
    g.BorderTop = '=';
    g.BorderBottom = '=';
    g.Input = ';';
    g.Output = ':';
    g.PowerLeft = kRail;
    g.Return = '@';
    g.Jump = '?';
    g.Follow = '~';
    g.Previous = '~';
    g.DigitForFollowPrevious = 4;
}

DiagramReader::DiagramReader(const std::vector<std::string>& lines) : m_Lines(lines) {
    std::size_t width = 0;
    for (const std::string& line : m_Lines)
        width = std::max(width, line.size());
    for (std::string& line : m_Lines)
        line.resize(width, ' ');
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(m_Lines.size());
    m_Parent.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (std::size_t i = 0; i < m_Parent.size(); ++i)
        m_Parent[i] = static_cast<int>(i);
    auto at = [&](int y, int x) { return m_Lines[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; };
    auto node = [&](int y, int x) { return y * w + x; };

    // Wires: two neighbouring cells join when each has an arm towards the other.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned arms = ArmsOf(at(y, x));
            if (x + 1 < w && (arms & kRight) != 0 && (ArmsOf(at(y, x + 1)) & kLeft) != 0)
                Join(node(y, x), node(y, x + 1));
            if (y + 1 < h && (arms & kDown) != 0 && (ArmsOf(at(y + 1, x)) & kUp) != 0)
                Join(node(y, x), node(y + 1, x));
        }
    }

    std::set<std::string> names;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const char c = at(y, x);
            if (c == kRail) {
                if (m_nSource != -1)
                    m_Error = "two power rails";
                m_nSource = node(y, x);
            }
            // A block conducts from its wire on the left to its wire on the right.
            if (c == kBoxLeft && x > 0 && at(y, x - 1) == kLink) {
                int right = x + 1;
                while (right < w && at(y, right) != kBoxRight)
                    ++right;
                if (right < w)
                    Join(node(y, x), node(y, right));
            }
            const bool contact = c == kContactBorder && x + 2 < w && at(y, x + 2) == kContactBorder;
            const bool coil = c == kCoilLeft;
            if (!contact && !coil)
                continue;
            // The name stands in a text line above, from the cell's first position (the link
            // before the symbol).
            std::string name;
            for (int up = y - 1; up >= 0 && up >= y - 4 && name.empty(); --up) {
                for (int k = x - 1; k >= 0 && k < w && IsNameChar(at(up, k)); ++k)
                    name += at(up, k);
            }
            if (name.empty()) {
                m_Error = "a symbol without a name on line " + std::to_string(y);
                continue;
            }
            if (coil) {
                if (m_nCoil != -1)
                    m_Error = "two coils";
                m_nCoil = node(y, x);
                continue;
            }
            if (!names.insert(name).second)
                m_Error = "contact " + name + " drawn twice";
            const char inside = at(y, x + 1);
            m_Contacts.push_back({name, inside == '/', node(y, x), node(y, x + 2)});
            // The right border is read as a contact's left border no more.
            x += 2;
        }
    }
    // The contact's borders are its two terminals: the left one takes the wire from the left,
    // the right one gives it on.
    for (Contact& contact : m_Contacts) {
        const int y = contact.left / w;
        const int xl = contact.left % w;
        const int xr = contact.right % w;
        if (xl > 0 && (ArmsOf(at(y, xl - 1)) & kRight) != 0)
            Join(contact.left, node(y, xl - 1));
        if (xr + 1 < w && (ArmsOf(at(y, xr + 1)) & kLeft) != 0)
            Join(contact.right, node(y, xr + 1));
    }
    if (m_nSource == -1)
        m_Error = "no power rail";
    if (m_nCoil == -1)
        m_Error = "no coil";
}

int DiagramReader::Find(int node) const {
    int root = node;
    while (m_Parent[static_cast<std::size_t>(root)] != root)
        root = m_Parent[static_cast<std::size_t>(root)];
    while (m_Parent[static_cast<std::size_t>(node)] != root) {
        const int next = m_Parent[static_cast<std::size_t>(node)];
        m_Parent[static_cast<std::size_t>(node)] = root;
        node = next;
    }
    return root;
}

void DiagramReader::Join(int a, int b) {
    const int ra = Find(a);
    const int rb = Find(b);
    if (ra != rb)
        m_Parent[static_cast<std::size_t>(ra)] = rb;
}

std::vector<std::string> DiagramReader::GetContactNames() const {
    std::vector<std::string> names;
    for (const Contact& contact : m_Contacts)
        names.push_back(contact.name);
    return names;
}

bool DiagramReader::Powers(const std::map<std::string, bool>& on) const {
    if (m_nSource == -1 || m_nCoil == -1)
        return false;
    // Power spreads from the rail through the wires and every closed contact.
    std::vector<std::pair<int, int>> closed;
    for (const Contact& contact : m_Contacts) {
        auto found = on.find(contact.name);
        const bool actuated = found != on.end() && found->second;
        if (actuated != contact.inverted)
            closed.emplace_back(Find(contact.left), Find(contact.right));
    }
    std::set<int> reached{Find(m_nSource)};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& edge : closed) {
            const bool a = reached.count(edge.first) != 0;
            const bool b = reached.count(edge.second) != 0;
            if (a != b) {
                reached.insert(a ? edge.second : edge.first);
                grew = true;
            }
        }
    }
    return reached.count(Find(m_nCoil)) != 0;
}

} // namespace ldtest
