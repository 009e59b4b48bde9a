/*
 * Generates rung shapes as short strings, turns them into ladder text and works out when they
 * conduct. AllShapes lists shapes through ShapeTable, where Series, Items and Legs call each other
 * with fewer contacts or less depth until nothing is left to split. The random generators recurse
 * through RandomSeries instead. The remaining functions scan a shape from left to right, and those
 * that care about nesting keep a stack of open groups, so they need balanced brackets.
 * InstructionsOf and ShapePowers number the contacts in the same order, which is what ties a bit
 * of the assignment to a contact name.
 */
#include "support/RungShapes.h"

#include <map>
#include <utility>

namespace ldtest {

namespace {

// Shapes are built bottom-up from smaller ones, the nesting depth bounded by the caller.
class ShapeTable {
  public:
    // Non-empty series of n contacts, depth at most d.
    const std::vector<std::string>& Series(int n, int d) {
        // Results are kept per contact count and depth, because the same smaller series are needed
        // for many larger ones.
        auto key = std::make_pair(n, d);
        auto found = m_Series.find(key);
        if (found != m_Series.end())
            return found->second;
        std::vector<std::string> all;
        // The first item takes k contacts and a shorter series takes the rest, so a shape is built
        // in one way only. Series(2, 1) gives "cc" for k = 1 and "(c|c)" for k = 2.
        for (int k = 1; k <= n; ++k) {
            const std::vector<std::string> items = Items(k, d);
            if (k == n) {
                all.insert(all.end(), items.begin(), items.end());
                continue;
            }
            const std::vector<std::string> rests = Series(n - k, d);
            for (const std::string& item : items)
                for (const std::string& rest : rests)
                    all.push_back(item + rest);
        }
        // The returned reference stays valid while more series are added, since a map does not
        // move its entries.
        return m_Series[key] = std::move(all);
    }

  private:
    std::vector<std::string> Items(int k, int d) {
        std::vector<std::string> items;
        // One contact can only stand alone: a group has at least two legs and none may be empty.
        if (k == 1)
            items.push_back("c");
        if (d > 0)
            for (int legs = 2; legs <= 4; ++legs)
                Legs(k, legs, d - 1, "(", &items);
        return items;
    }

    // Every way to write `legs` legs holding k contacts after `prefix`.
    void Legs(int k, int legs, int d, const std::string& prefix, std::vector<std::string>* out) {
        if (legs == 1) {
            for (const std::string& leg : Series(k, d))
                out->push_back(prefix + leg + ")");
            return;
        }
        // Leaves at least one contact for each leg still to come: with 4 contacts and 3 legs the
        // first leg takes 1 or 2.
        for (int j = 1; j <= k - (legs - 1); ++j)
            for (const std::string& leg : Series(j, d))
                Legs(k - j, legs - 1, d, prefix + leg + "|", out);
    }

    std::map<std::pair<int, int>, std::vector<std::string>> m_Series;
};

int Pick(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// A random series; lastLegOnly keeps to two legs with a flat first one.
std::string RandomSeries(std::mt19937& random, int maxItems, int depth, bool lastLegOnly,
                         bool flat) {
    std::string series;
    const int items = Pick(random, 1, maxItems);
    for (int i = 0; i < items; ++i) {
        // A draw below 4 opens a group where one is allowed and gives a 'c' otherwise. 8 gives
        // 'o', 9 gives 'f' or, in last-leg shapes, 'c', and the rest give 'c'.
        const int what = Pick(random, 0, 9);
        if (!flat && depth > 0 && what < 4) {
            const int legs = lastLegOnly ? 2 : Pick(random, 2, 4);
            series += '(';
            for (int leg = 0; leg < legs; ++leg) {
                if (leg > 0)
                    series += '|';
                // Only the first leg is kept flat; the last leg may hold further groups until the
                // depth is used up.
                const bool legFlat = lastLegOnly && leg == 0;
                series += RandomSeries(random, maxItems, depth - 1, lastLegOnly, legFlat);
            }
            series += ')';
        } else if (!lastLegOnly && what == 9) {
            series += 'f';
        } else {
            series += what == 8 ? 'o' : 'c';
        }
    }
    return series;
}

} // namespace

std::vector<std::string> AllShapes(int contacts, int depth) {
    ShapeTable table;
    return table.Series(contacts, depth);
}

std::string RandomShape(std::mt19937& random, int maxItems, int depth) {
    std::string shape = RandomSeries(random, maxItems, depth, false, false);
    // A draw of function blocks alone would leave no contact to test, so one is added at the end.
    if (ContactCount(shape) == 0)
        shape += 'c';
    return shape;
}

std::string RandomLastLegShape(std::mt19937& random, int maxItems, int depth) {
    // Needs no added contact: with lastLegOnly no block is drawn, so even the innermost series
    // holds a contact.
    return RandomSeries(random, maxItems, depth, true, false);
}

bool IsLastLegShape(const std::string& shape) {
    // For each open group: its leg count, and whether a group opened in its first leg.
    struct Open {
        int legs;
        bool groupInFirst;
    };
    std::vector<Open> open;
    for (char c : shape) {
        if (c == '(') {
            // Marks the enclosing group if it is still in its first leg: "(c|(c|c))" is accepted
            // and "((c|c)|c)" is not.
            if (!open.empty() && open.back().legs == 1)
                open.back().groupInFirst = true;
            open.push_back({1, false});
        } else if (c == '|') {
            open.back().legs += 1;
        } else if (c == ')') {
            if (open.back().legs != 2 || open.back().groupInFirst)
                return false;
            open.pop_back();
        }
    }
    return true;
}

int ContactCount(const std::string& shape) {
    int n = 0;
    for (char c : shape)
        if (c == 'c' || c == 'o')
            ++n;
    return n;
}

std::vector<std::string> InstructionsOf(const std::string& shape) {
    std::vector<std::string> tokens;
    int contact = 0;
    int block = 0;
    for (char c : shape) {
        switch (c) {
        case 'c': tokens.push_back("XIC K" + std::to_string(++contact)); break;
        case 'o': tokens.push_back("XIO K" + std::to_string(++contact)); break;
        case 'f': tokens.push_back("FB F" + std::to_string(++block)); break;
        case '(': tokens.push_back("BST"); break;
        case '|': tokens.push_back("NXB"); break;
        case ')': tokens.push_back("BND"); break;
        default: break;
        }
    }
    tokens.push_back("OTE Y");
    return tokens;
}

std::string ProgramOf(const std::string& shape) {
    // Every token ends at a blank, the last of a line too.
    std::string text = "P\nBOF \n(*c*) SOR (0,0) L1 0 \n";
    for (const std::string& token : InstructionsOf(shape)) {
        const std::size_t blank = token.find(' ');
        const std::string mnemonic = token.substr(0, blank);
        // The group instructions have no name and are written as the bare mnemonic.
        if (blank == std::string::npos) {
            text += mnemonic + " \n";
            continue;
        }
        const std::string name = token.substr(blank + 1);
        if (mnemonic == "FB")
            // The wire goes through a block from its first input to its first output.
            text += "FB (1,1) " + name + " T ( IN (**) (**) ; OUT (**) (**) ) \n";
        else
            text += mnemonic + " (1,1) " + name + " x \n";
    }
    return text + "EOR 0 \nEOF \n";
}

bool ShapePowers(const std::string& shape, std::uint32_t on) {
    // A series conducts when all its items do, a group when one of its legs does.
    struct Open {
        bool before; // the series that holds the group, up to the group
        bool anyLeg;
    };
    std::vector<Open> open;
    bool series = true;
    int contact = 0;
    for (char c : shape) {
        switch (c) {
        case 'c':
        case 'o': {
            // Read in a statement of its own, so the contact number advances even when the series
            // has already stopped conducting.
            const bool actuated = ((on >> contact++) & 1u) != 0;
            series = series && actuated == (c == 'c');
            break;
        }
        case '(':
            open.push_back({series, false});
            series = true;
            break;
        case '|':
            open.back().anyLeg = open.back().anyLeg || series;
            series = true;
            break;
        case ')': {
            const Open group = open.back();
            open.pop_back();
            // The last leg has no '|' behind it, so it joins the other legs here. For "(c|o)" with
            // on = 0, K1 blocks the first leg, K2 conducts in the second, and the group conducts.
            series = group.before && (group.anyLeg || series);
            break;
        }
        default: break;
        }
    }
    return series;
}

} // namespace ldtest
