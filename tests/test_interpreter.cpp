// The interpreter: what each token does to the model and which state it leaves for the next one.
// Tokens are handed over as the reading loop does: ParseInstruction in the neutral state,
// ParseOperand in every other, nothing after the state 40.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "elements/ConnectElements.h"
#include "elements/FBlock.h"
#include "reader/Parser.h"
#include "support/TestSupport.h"

namespace {

using Tokens = std::vector<std::string>;

// Turns a null text into "<null>", because a std::string must not be built from a null pointer. It
// also keeps a missing text apart from an empty one, which stays "": the tests on empty texts rely
// on that difference.
std::string Text(const char* text) { return text != nullptr ? text : "<null>"; }

// Fixture of all the tests here. A test drives m_Parser with tokens through Feed, or calls its two
// parse methods directly, and then reads the model back through Prog, Rungs, Comments and Kinds.
class InterpreterTest : public testing::Test {
protected:
    void SetUp() override {
        ldtest::UseDefaultGlyphs();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can dereference
        // Prog() without checking it for null.
        ASSERT_EQ(m_Parser.CreateProgram("program.lad"), 1);
    }

    // Feeds the tokens from the given state; returns the state after the last one interpreted.
    int Feed(const Tokens& tokens, int state = kStateNeutral) {
        for (const std::string& token : tokens) {
            // The check comes before the token is handed over, so the token that leads to the end
            // state is interpreted and those after it are dropped. With no tokens, or when started
            // in the end state, the given state comes back unchanged.
            if (state == kStateEnd)
                break;
            // The state alone decides which method reads a token, not the token's text: "XIC"
            // handed over in state 8 is an operand. A new call of Feed does not remember the last
            // state, so a test that goes on in the middle of an operand list must pass it.
            state = state == kStateNeutral ? m_Parser.ParseInstruction(token.c_str())
                                           : m_Parser.ParseOperand(token.c_str(), state);
        }
        return state;
    }

    CLDProg* Prog() { return m_Parser.GetCurrentProgram(); }

    // Follows the chain from the first rung, so the index in the vector is the position in the
    // program. The pointers belong to the program, not to the caller, and the result is empty
    // before the first rung is opened.
    std::vector<CLDRung*> Rungs() {
        std::vector<CLDRung*> rungs;
        for (CLDRung* rung = Prog()->GetFirstRung(); rung != nullptr; rung = rung->GetNext())
            rungs.push_back(rung);
        return rungs;
    }

    // One entry for each rung in program order. Since a token that is no instruction opens a rung
    // with itself as comment, this list shows which tokens were read in the neutral state and
    // which were consumed as operands.
    std::vector<std::string> Comments() {
        std::vector<std::string> comments;
        for (CLDRung* rung : Rungs())
            comments.push_back(Text(rung->GetComment()));
        return comments;
    }

    // Lists the element kinds from left to right, so that one comparison checks the order, the
    // links, the padding and the length of a row. The row must not be null; the casts serve only
    // to call the getters, and nothing is changed.
    static std::vector<int> Kinds(const CLDBranch* row) {
        std::vector<int> kinds;
        for (int c = 0; c < const_cast<CLDBranch*>(row)->GetCount(); ++c)
            kinds.push_back(const_cast<CLDBranch*>(row)->GetElementAt(c)->GetKind());
        return kinds;
    }

    // gtest builds a new fixture for each test, so the program starts empty every time. Within one
    // test, successive Feed calls work on the same program and the rungs add up.
    CLDParser m_Parser;
};

// ---- The state each token leads to ----

struct MnemonicCase {
    const char* mnemonic;
    int state; // after the mnemonic
    // A 0 makes the test skip the row checks, which would fail for "SOR", for example: after it
    // alone there need not be a first row.
    int kind;  // of the element it appends, 0 when it appends none of its own
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of the struct.
// Without it a failing case would be shown as raw bytes, not by its mnemonic.
void PrintTo(const MnemonicCase& c, std::ostream* os) { *os << c.mnemonic; }

class MnemonicTest : public InterpreterTest, public testing::WithParamInterface<MnemonicCase> {};

// Reads one mnemonic on a fresh rung without operands. For XIC the state must become 7 and the row
// must hold two elements, the rail on the left and the contact of kind 11.
TEST_P(MnemonicTest, AppendsItsElementAndAwaitsItsOperands) {
    const MnemonicCase& c = GetParam();
    ASSERT_EQ(Feed({"rung"}), kStateNeutral);
    // Called directly and not through Feed, so that exactly one token is interpreted and the state
    // it returns is seen as it is, including 40 for EOF.
    EXPECT_EQ(m_Parser.ParseInstruction(c.mnemonic), c.state);
    CLDRung* rung = Prog()->GetLastRung();
    ASSERT_EQ(Rungs().size(), 1u); // a mnemonic never opens a rung
    if (c.kind != 0) {
        ASSERT_NE(rung->GetFirstRow(), nullptr);
        CLDElt* last = rung->GetFirstRow()->GetLastElement();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->GetKind(), c.kind);
        // Directly after the rail: no link in front of the element.
        EXPECT_EQ(rung->GetFirstRow()->GetCount(), 2);
    }
}

// The mnemonic also becomes the test's name, so each must be unique in the table and made only of
// characters gtest accepts in names. SOR, BST and EOF have kind 0: for them only the state and the
// unchanged number of rungs are checked.
INSTANTIATE_TEST_SUITE_P(
    Table, MnemonicTest,
    testing::Values(MnemonicCase{"SOR", 3, 0}, MnemonicCase{"XIC", 7, 11},
                    MnemonicCase{"XIO", 7, 12}, MnemonicCase{"XIP", 7, 13},
                    MnemonicCase{"XIF", 7, 14}, MnemonicCase{"XIL", 7, 16},
                    MnemonicCase{"OTE", 20, 5}, MnemonicCase{"OTO", 20, 6},
                    MnemonicCase{"OTP", 20, 10}, MnemonicCase{"OTF", 20, 8},
                    MnemonicCase{"OTR", 20, 7}, MnemonicCase{"OTS", 20, 9},
                    MnemonicCase{"FB", 50, kKindFBlock}, MnemonicCase{"JMP", 80, kKindJump},
                    MnemonicCase{"RET", 90, kKindReturn},
                    MnemonicCase{"EOR", 30, kKindEndOfRung}, MnemonicCase{"BST", -1, 0},
                    MnemonicCase{"EOF", 40, 0}),
    [](const testing::TestParamInfo<MnemonicCase>& info) { return info.param.mnemonic; });

// Instructions are matched as a whole and by case: "XIC " with a trailing blank, "XICX" and even
// the empty token each open a rung. The state stays neutral, so the next token is again read as an
// instruction or a comment.
TEST_F(InterpreterTest, AnyOtherTokenOpensARungWithItAsComment) {
    // Also the near misses of the two- and three-letter mnemonics: a prefix, one letter more.
    const Tokens tokens{"Motor start", "xic", "eof", "Sor", "XIC ", "XICX", "(1,2)", "", "1",
                        "F",           "FBX", "XI",  "OT",  "EO",   "RE",   "FB "};
    for (const std::string& token : tokens)
        EXPECT_EQ(m_Parser.ParseInstruction(token.c_str()), kStateNeutral) << token;
    // Comparing with the token list itself proves one rung per token, in reading order and with
    // the text unchanged. The empty token must give an empty comment, as a null one would show as
    // "<null>".
    EXPECT_EQ(Comments(), tokens);
    std::vector<CLDRung*> rungs = Rungs();
    for (std::size_t i = 0; i < rungs.size(); ++i) {
        // Rung numbers start at 1, so the rung at index 0 has number 1.
        EXPECT_EQ(rungs[i]->GetNumber(), static_cast<int>(i) + 1);
        EXPECT_EQ(rungs[i]->GetFirstRow(), nullptr); // a comment alone creates no row
    }
}

// "eof" is taken as a comment and opens a rung, while "EOF" leads to the end state. "more" is then
// not handed over by Feed, which is why only one comment is left.
TEST_F(InterpreterTest, LowerCaseEofDoesNotEndTheReading) {
    EXPECT_EQ(Feed({"eof", "EOF", "more"}), kStateEnd);
    EXPECT_EQ(Comments(), (std::vector<std::string>{"eof"}));
}

// ---- The full rung ----

TEST_F(InterpreterTest, FullRungExample) {
    // The first token opens the rung; SOR takes three operands, of which the numbers and the label
    // are checked below. The contact and the coil take numbers and two texts each, and EOR takes a
    // single token.
    int state = Feed({"Rung comment", "SOR", "(0,1)", "L1", "x", "XIC", "(1,1)", "A",
                      "contact comment", "OTE", "(2,1)", "B", "coil comment", "EOR", "1", "EOF"});
    EXPECT_EQ(state, kStateEnd);
    std::vector<CLDRung*> rungs = Rungs();
    ASSERT_EQ(rungs.size(), 1u);
    CLDRung* rung = rungs[0];
    EXPECT_EQ(rung->GetNumber(), 1);
    EXPECT_EQ(Text(rung->GetComment()), "Rung comment");
    EXPECT_EQ(rung->GetOperandNumbers(), std::make_pair(0, 1));
    EXPECT_EQ(Text(rung->GetLabel()), "L1");
    ASSERT_NE(rung->GetFirstRow(), nullptr);
    EXPECT_EQ(rung->GetFirstRow()->GetNext(), nullptr);
    // A link is put between the contact and the coil but not in front of the contact or of the end
    // of the rung. That makes five cells and places the contact at index 1 and the coil at index
    // 3, the positions used below.
    EXPECT_EQ(Kinds(rung->GetFirstRow()),
              (std::vector<int>{kKindPowerLeft, 11, kKindConnectHor, 5, kKindEndOfRung}));
    CLDElt* contact = rung->GetFirstRow()->GetElementAt(1);
    EXPECT_EQ(contact->GetOperandNumbers(), std::make_pair(1, 1));
    EXPECT_EQ(Text(contact->GetText1()), "A");
    EXPECT_EQ(Text(contact->GetText2()), "contact comment");
    CLDElt* coil = rung->GetFirstRow()->GetElementAt(3);
    EXPECT_EQ(coil->GetOperandNumbers(), std::make_pair(2, 1));
    EXPECT_EQ(Text(coil->GetText1()), "B");
    EXPECT_EQ(Text(coil->GetText2()), "coil comment");
    EXPECT_EQ(rung->GetColumnCount(), 5);
}

TEST_F(InterpreterTest, OperandStatesOfTheFullRung) {
    // Each state of the rung example, in order: SOR 3 4 5, contact 7 8 9, coil 20 21 22, EOR 30.
    const Tokens tokens{"c", "SOR", "(0,1)", "L1", "x", "XIC", "(1,1)", "A", "t",
                        "OTE", "(2,1)", "B", "u", "EOR", "1", "EOF"};
    // states[i] is the state after tokens[i], so both lists must keep the same length. For example
    // "(1,1)" is read in state 7 and leaves 8, "A" leaves 9 and "t" returns to -1.
    const std::vector<int> states{-1, 3, 4, 5, -1, 7, 8, 9, -1, 20, 21, 22, -1, 30, -1, 40};
    int state = kStateNeutral;
    // The loop repeats the choice made in Feed, because Feed returns only the last state and here
    // each step is compared.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        state = state == kStateNeutral ? m_Parser.ParseInstruction(tokens[i].c_str())
                                       : m_Parser.ParseOperand(tokens[i].c_str(), state);
        EXPECT_EQ(state, states[i]) << "after " << tokens[i];
    }
}

TEST_F(InterpreterTest, JumpTakesNumbersLabelAndSecondText) {
    EXPECT_EQ(Feed({"c", "XIC", "(0,0)", "A", "t", "JMP", "(3,4)", "LBL", "note"}), -1);
    CLDBranch* row = Prog()->GetLastRung()->GetFirstRow();
    // No link between a contact and a jump.
    EXPECT_EQ(Kinds(row), (std::vector<int>{kKindPowerLeft, 11, kKindJump}));
    CLDElt* jump = row->GetLastElement();
    EXPECT_EQ(jump->GetOperandNumbers(), std::make_pair(3, 4));
    EXPECT_EQ(Text(jump->GetText1()), "LBL");
    EXPECT_EQ(Text(jump->GetText2()), "note");
    // The jump's operand states.
    EXPECT_EQ(Feed({"JMP"}), 80);
    EXPECT_EQ(m_Parser.ParseOperand("(0,0)", 80), 81);
    EXPECT_EQ(m_Parser.ParseOperand("L", 81), 82);
    EXPECT_EQ(m_Parser.ParseOperand("n", 82), -1);
}

// The empty tokens still count as operands and move the state on; if they were skipped, "JMP"
// would be read as a text of the contact. Index 2 is the jump, since no link stands between it and
// the contact.
TEST_F(InterpreterTest, EmptyCommentsAreHandedToTheElement) {
    // An empty text is refused by a contact and kept by a jump.
    Feed({"c", "XIC", "(0,0)", "", "", "JMP", "(0,0)", "", ""});
    CLDBranch* row = Prog()->GetLastRung()->GetFirstRow();
    EXPECT_EQ(row->GetElementAt(1)->GetText1(), nullptr);
    EXPECT_EQ(row->GetElementAt(1)->GetText2(), nullptr);
    EXPECT_EQ(Text(row->GetElementAt(2)->GetText1()), "");
}

// ---- Sequences that do not fit the structure ----

TEST_F(InterpreterTest, RungsReadAfterALargerOneAreLaidOutAsIfReadAlone) {
    // Each rung is laid out with the memory the rung before it used: nothing of the five rows
    // of the first rung (a group of two legs, one holding a group of three) may show in the two
    // rows of the second or the one row of the third, nor may they change the first.
    int state = Feed({"c1",  "SOR", "(0,1)", "L1", "x",   "BST", "XIC", "(1,1)", "a", "t",
                      "NXB", "BST", "XIC",   "(1,2)", "b", "t",   "NXB", "XIC",   "(1,3)", "c",
                      "t",   "NXB", "XIC",   "(1,4)", "d", "t",   "BND", "XIC",   "(1,5)", "e",
                      "t",   "NXB", "XIC",   "(1,6)", "f", "t",   "BND", "OTE",   "(2,1)", "g",
                      "t",   "EOR", "1",
                      "c2",  "SOR", "(0,2)", "L2", "x",   "BST", "XIC", "(1,1)", "A", "t",
                      "NXB", "XIC", "(1,2)", "B",  "t",   "BND", "OTE", "(2,1)", "Y", "t",
                      "EOR", "2",
                      "c3",  "SOR", "(0,3)", "L3", "x",   "XIC", "(1,1)", "H", "t",   "OTE",
                      "(2,1)", "I", "t",   "EOR", "3",   "EOF"});
    EXPECT_EQ(state, kStateEnd);
    std::vector<CLDRung*> rungs = Rungs();
    ASSERT_EQ(rungs.size(), 3u);
    auto rowsOf = [](CLDRung* rung) {
        std::vector<std::vector<int>> rows;
        for (CLDBranch* row = rung->GetFirstRow(); row != nullptr; row = row->GetNext())
            rows.push_back(Kinds(row));
        return rows;
    };
    // The outer group has the legs a, then the inner group of b, c and d followed by e, then f.
    // That gives 1 + 3 + 1 = 5 rows, with e continuing the row of b.
    EXPECT_EQ(rowsOf(rungs[0]).size(), 5u); // a; b then e; c; d; f
    // The group's top leg closes on the first row and the coil follows; the lower leg starts
    // below the rail's column.
    EXPECT_EQ(rowsOf(rungs[1]),
              (std::vector<std::vector<int>>{
                  {kKindPowerLeft, kKindConnect, 11, kKindConnectEnd, 5, kKindEndOfRung},
                  {kKindSynchro, kKindConnect, 11, kKindConnectEnd}}));
    EXPECT_EQ(rowsOf(rungs[2]), (std::vector<std::vector<int>>{
                                    {kKindPowerLeft, 11, kKindConnectHor, 5, kKindEndOfRung}}));
    EXPECT_EQ(Text(rungs[1]->GetFirstRow()->GetNext()->GetElementAt(2)->GetText1()), "B");
    // The element reports the number of its rung, which counts from 1: the rung at index 1 has
    // number 2.
    EXPECT_EQ(rungs[1]->GetFirstRow()->GetNext()->GetElementAt(2)->GetRung(), 2);
    // The column count is that of the longest row: six cells in the upper row against four in the
    // lower one.
    EXPECT_EQ(rungs[1]->GetColumnCount(), 6);
    EXPECT_EQ(rungs[2]->GetColumnCount(), 5);
}

// A new rung is opened by its comment, not by SOR. With no comment before the second SOR, the
// numbers and the label of the rung are replaced, while its comment and its elements stay.
TEST_F(InterpreterTest, SorWithoutCommentReusesTheLastRung) {
    int state = Feed({"c1", "SOR", "(1,2)", "L1", "x", "XIC", "(0,0)", "A", "t", "EOR", "1",
                      "SOR", "(3,4)", "L2", "y", "XIO", "(0,0)", "B", "u", "EOR", "2", "EOF"});
    EXPECT_EQ(state, kStateEnd);
    std::vector<CLDRung*> rungs = Rungs();
    ASSERT_EQ(rungs.size(), 1u);
    EXPECT_EQ(Text(rungs[0]->GetComment()), "c1");
    EXPECT_EQ(rungs[0]->GetOperandNumbers(), std::make_pair(3, 4));
    EXPECT_EQ(Text(rungs[0]->GetLabel()), "L2");
    // The second contact is appended behind the first end of rung in the same row, with no link
    // between them, so it stands at index 3.
    EXPECT_EQ(Kinds(rungs[0]->GetFirstRow()),
              (std::vector<int>{kKindPowerLeft, 11, kKindEndOfRung, 12, kKindEndOfRung}));
    EXPECT_EQ(Text(rungs[0]->GetFirstRow()->GetElementAt(3)->GetText1()), "B");
    EXPECT_EQ(rungs[0]->GetColumnCount(), 5);
}

// Without a rung SOR still waits for its numbers, so "(1,2)" is consumed and does not appear as a
// comment. That operand leads back to neutral, and "L1" and "x" then each open a rung.
TEST_F(InterpreterTest, SorAsFirstTokenLosesItsNumbersAndItsLabelOpensARung) {
    int state = Feed({"SOR", "(1,2)", "L1", "x", "XIC", "(0,0)", "A", "t", "EOR", "0", "EOF"});
    EXPECT_EQ(state, kStateEnd);
    EXPECT_EQ(Comments(), (std::vector<std::string>{"L1", "x"}));
    std::vector<CLDRung*> rungs = Rungs();
    EXPECT_EQ(rungs[0]->GetOperandNumbers(), std::make_pair(0, 0));
    EXPECT_EQ(rungs[0]->GetLabel(), nullptr);
    EXPECT_EQ(rungs[0]->GetFirstRow(), nullptr);
    // The contact goes to the last rung, the one "x" opened, so the row is looked for at index 1
    // and the first rung stays without any.
    EXPECT_EQ(Kinds(rungs[1]->GetFirstRow()),
              (std::vector<int>{kKindPowerLeft, 11, kKindEndOfRung}));
    EXPECT_EQ(Text(rungs[1]->GetFirstRow()->GetElementAt(1)->GetText1()), "A");
}

// Unlike SOR, a contact with no rung to go to leaves the state neutral at once. Its numbers and
// both texts are therefore read as comments: three tokens, three rungs.
TEST_F(InterpreterTest, XicBeforeAnyRungIsIgnoredAndItsOperandsOpenRungs) {
    EXPECT_EQ(Feed({"XIC"}), kStateNeutral);
    EXPECT_EQ(Prog()->GetFirstRung(), nullptr);
    EXPECT_EQ(Feed({"(1,2)", "A", "B", "EOF"}), kStateEnd);
    EXPECT_EQ(Comments(), (std::vector<std::string>{"(1,2)", "A", "B"}));
    for (CLDRung* rung : Rungs())
        EXPECT_EQ(rung->GetFirstRow(), nullptr);
}

TEST_F(InterpreterTest, MnemonicsNeedingARungAreIgnoredBeforeTheFirst) {
    // One program serves the whole loop, which works because no mnemonic in the list opens a rung:
    // each one meets the same empty program. SOR is left out, as it waits for its numbers even
    // without a rung.
    for (const char* mnemonic : {"XIO", "XIP", "XIF", "XIL", "OTE", "OTO", "OTP", "OTF", "OTR",
                                 "OTS", "FB", "BST", "NXB", "BND", "EOR", "JMP", "RET"}) {
        EXPECT_EQ(m_Parser.ParseInstruction(mnemonic), kStateNeutral) << mnemonic;
        EXPECT_EQ(Prog()->GetFirstRung(), nullptr) << mnemonic;
    }
}

TEST_F(InterpreterTest, OperandsWithoutRungOrProgramAreIgnored) {
    // The states are passed in directly, since most of them cannot be reached by tokens while
    // there is no rung. Each must lead back to neutral and leave the program without a rung.
    for (int state : {3, 4, 5, 7, 8, 9, 20, 30, 50, 53, 54, 80, 90})
        EXPECT_EQ(m_Parser.ParseOperand("(1,2)", state), kStateNeutral) << state;
    EXPECT_EQ(Prog()->GetFirstRung(), nullptr);

    CLDParser empty; // no program at all
    EXPECT_EQ(empty.ParseOperand("(1,2)", 7), kStateNeutral);
    EXPECT_EQ(empty.ParseOperand("A", 3), kStateNeutral);
}

TEST_F(InterpreterTest, IgnoredOperandStatesReturnToNeutral) {
    ASSERT_EQ(Feed({"c", "XIC", "(0,0)", "A", "t"}), kStateNeutral);
    // States 5, 30 and 90 consume a token without storing it, and the others have no operand to
    // take. "XIC" is used because reading it as an instruction would append a contact and raise
    // the count of 2 checked below.
    for (int state : {5, 30, 90, 40, 0, 1, 2, 6, 10, 99, -7})
        EXPECT_EQ(m_Parser.ParseOperand("XIC", state), kStateNeutral) << state;
    // Nothing was added or changed.
    EXPECT_EQ(Rungs().size(), 1u);
    EXPECT_EQ(Prog()->GetLastRung()->GetFirstRow()->GetCount(), 2);
    EXPECT_EQ(Text(Prog()->GetLastRung()->GetFirstRow()->GetElementAt(1)->GetText1()), "A");
}

// After EOR the token "XIC" is taken as its operand, so no contact is created. "(1,1)" then
// arrives in the neutral state and opens the second rung.
TEST_F(InterpreterTest, EorConsumesExactlyOneTokenEvenAMnemonic) {
    int state = Feed({"c", "XIC", "(0,0)", "A", "t", "EOR", "XIC", "(1,1)", "EOF"});
    EXPECT_EQ(state, kStateEnd);
    EXPECT_EQ(Comments(), (std::vector<std::string>{"c", "(1,1)"}));
    EXPECT_EQ(Kinds(Rungs()[0]->GetFirstRow()),
              (std::vector<int>{kKindPowerLeft, 11, kKindEndOfRung}));
}

TEST_F(InterpreterTest, RetConsumesExactlyOneTokenEvenEof) {
    // The result must be neutral and not the end state: "EOF" was consumed by RET, so reading goes
    // on. The second RET consumes "XIC" in the same way, and "(1,1)" opens a rung.
    EXPECT_EQ(Feed({"c", "RET", "EOF"}), kStateNeutral);
    EXPECT_EQ(Feed({"RET", "XIC", "(1,1)"}), kStateNeutral);
    EXPECT_EQ(Comments(), (std::vector<std::string>{"c", "(1,1)"}));
    EXPECT_EQ(Kinds(Rungs()[0]->GetFirstRow()),
              (std::vector<int>{kKindPowerLeft, kKindReturn, kKindReturn}));
    // Read in the neutral state, the same token does end the reading.
    EXPECT_EQ(Feed({"EOF"}), kStateEnd);
}

// ---- Function blocks ----

TEST_F(InterpreterTest, FunctionBlockPinList) {
    const Tokens tokens{"c",  "FB", "(5,6)", "TON", "timer one", "(",  "a1", "a2", "a3", ",",
                        "b1", "b2", "b3",    ";",   "y1",        "y2", "y3", ")"};
    // State 53 is reached both after the block's second text and after each complete input, so "("
    // and "," lead from it to the next input and ";" leads to the outputs. An input passes 54, 55,
    // 59 and returns to 53; an output passes 57, 58, 60 and reaches 56, where ")" ends the block.
    const std::vector<int> states{-1, 50, 51, 52, 53, 54, 55, 59, 53,
                                  54, 55, 59, 53, 57, 58, 60, 56, -1};
    int state = kStateNeutral;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        state = state == kStateNeutral ? m_Parser.ParseInstruction(tokens[i].c_str())
                                       : m_Parser.ParseOperand(tokens[i].c_str(), state);
        EXPECT_EQ(state, states[i]) << "after " << tokens[i];
    }
    EXPECT_EQ(Feed({"EOR", "0", "EOF"}), kStateEnd);

    CLDBranch* row = Prog()->GetLastRung()->GetFirstRow();
    EXPECT_EQ(Kinds(row), (std::vector<int>{kKindPowerLeft, kKindFBlock, kKindEndOfRung}));
    auto* block = ElementAs<CLDFBlock>(row->GetElementAt(1));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetOperandNumbers(), std::make_pair(5, 6));
    EXPECT_EQ(Text(block->GetText1()), "TON");
    EXPECT_EQ(Text(block->GetText2()), "timer one");
    // The counts are asserted before the pins are fetched, so a list that was read wrongly stops
    // the test here and not at a missing pin.
    ASSERT_EQ(block->GetInputCount(), 2);
    ASSERT_EQ(block->GetOutputCount(), 1);
    // Holds a pin with its three expected texts, so that inputs and outputs go through the same
    // checks. The first token of a pin is read back with GetLabel(2), the other two as its first
    // and second text.
    struct Pin {
        CLDInputOutput* pin;
        const char* label;
        const char* text1;
        const char* text2;
    };
    for (const Pin& p : {Pin{block->GetInput(0), "a1", "a2", "a3"},
                         Pin{block->GetInput(1), "b1", "b2", "b3"},
                         Pin{block->GetOutput(0), "y1", "y2", "y3"}}) {
        ASSERT_NE(p.pin, nullptr);
        EXPECT_EQ(Text(p.pin->GetLabel(2)), p.label);
        EXPECT_EQ(Text(p.pin->GetText1()), p.text1);
        EXPECT_EQ(Text(p.pin->GetText2()), p.text2);
    }
}

// One token sequence starting in state 53, with what must be left of it. Tokens that neither
// appear as a label nor as a comment were consumed by the block.
struct PinListCase {
    const char* name;
    Tokens pinList; // after the block's second text
    int state;      // after the pin list
    std::vector<std::string> inputs;  // labels
    std::vector<std::string> outputs; // labels
    std::vector<std::string> comments; // of all rungs afterwards
};

void PrintTo(const PinListCase& c, std::ostream* os) { *os << c.name; }

// Takes Feed and the model readers from the fixture and only the test parameter from gtest's
// interface.
class PinListTest : public InterpreterTest, public testing::WithParamInterface<PinListCase> {};

TEST_P(PinListTest, BuildsThePins) {
    const PinListCase& c = GetParam();
    ASSERT_EQ(Feed({"c", "FB", "(0,0)", "T", "U"}), 53);
    // Goes on in state 53, where the block's second text left off. Starting in the neutral state
    // would make "(" the comment of a new rung.
    EXPECT_EQ(Feed(c.pinList, 53), c.state);
    // The block is looked for in the first rung and not in the last, because some cases open
    // further rungs after it. Index 1 is the cell right after the rail.
    auto* block = ElementAs<CLDFBlock>(Rungs()[0]->GetFirstRow()->GetElementAt(1));
    ASSERT_NE(block, nullptr);
    std::vector<std::string> inputs;
    for (int i = 0; i < block->GetInputCount(); ++i)
        inputs.push_back(Text(block->GetInput(i)->GetLabel(2)));
    std::vector<std::string> outputs;
    for (int i = 0; i < block->GetOutputCount(); ++i)
        outputs.push_back(Text(block->GetOutput(i)->GetLabel(2)));
    EXPECT_EQ(inputs, c.inputs);
    EXPECT_EQ(outputs, c.outputs);
    EXPECT_EQ(Comments(), c.comments);
}

using Labels = std::vector<std::string>;

// The cases differ mainly in the state that meets a token: ";" starts the outputs in state 53 but
// is a label in 54, whereas ")" ends the list in both. In UnfinishedPin the input "a" is already
// present though its third token is missing, so a pin is created with its first token.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PinListTest,
    testing::Values(
        PinListCase{"EmptyList", {"(", ")"}, -1, {}, {}, {"c"}},
        PinListCase{"CommaOpensTheList", {",", "a", "b", "c", ")"}, -1, {"a"}, {}, {"c"}},
        PinListCase{"InputsOnly", {"(", "a", "b", "c", ",", "d", "e", "f", ")"}, -1,
                    {"a", "d"}, {}, {"c"}},
        // A semicolon right after the opening is the label of an input pin.
        PinListCase{"SemicolonFirstIsAnInputLabel", {"(", ";", "p2", "p3", ")"}, -1, {";"}, {},
                    {"c"}},
        PinListCase{"SemicolonFirstThenOutputs",
                    {"(", ";", "p2", "p3", ";", "y1", "y2", "y3", ")"}, -1, {";"}, {"y1"},
                    {"c"}},
        PinListCase{"OutputsSeparatedByCommaOrParen",
                    {"(", "a", "b", "c", ";", "y", "1", "2", ",", "z", "1", "2", "(", "w", "1",
                     "2", ")"},
                    -1, {"a"}, {"y", "z", "w"}, {"c"}},
        PinListCase{"SemicolonStartsOutputsWithoutOpening", {";", "y", "1", "2", ")"}, -1, {},
                    {"y"}, {"c"}},
        // Without a pin list the next token ends the block and is lost, even a mnemonic.
        PinListCase{"BlockSwallowsTheNextMnemonic", {"XIC", "(1,1)", "A", "B"}, -1, {}, {},
                    {"c", "(1,1)", "A", "B"}},
        PinListCase{"AnyTokenAfterAnOutputEndsTheBlock",
                    {"(", "a", "b", "c", ";", "y", "1", "2", "EOR", "z"}, -1, {"a"}, {"y"},
                    {"c", "z"}},
        PinListCase{"AnyTokenAfterAnInputEndsTheBlock", {"(", "a", "b", "c", "OTE", "(0,0)"}, -1,
                    {"a"}, {}, {"c", "(0,0)"}},
        PinListCase{"UnfinishedPin", {"(", "a", "b"}, 59, {"a"}, {}, {"c"}}),
    [](const testing::TestParamInfo<PinListCase>& info) { return info.param.name; });

TEST_F(InterpreterTest, BlockWithoutPinListLosesTheNextInstruction) {
    int state = Feed({"c", "FB", "(0,0)", "T", "U", "XIC", "(1,1)", "A", "B", "EOR", "0", "EOF"});
    EXPECT_EQ(state, kStateEnd);
    std::vector<CLDRung*> rungs = Rungs();
    // The block's rung and the three opened by "(1,1)", "A" and "B" make four. "XIC" itself was
    // consumed by the block and left no trace.
    ASSERT_EQ(rungs.size(), 4u);
    EXPECT_EQ(Kinds(rungs[0]->GetFirstRow()), (std::vector<int>{kKindPowerLeft, kKindFBlock}));
    // EOR goes to the last rung, the one that "B" opened.
    EXPECT_EQ(rungs[1]->GetFirstRow(), nullptr);
    EXPECT_EQ(rungs[2]->GetFirstRow(), nullptr);
    EXPECT_EQ(Kinds(rungs[3]->GetFirstRow()),
              (std::vector<int>{kKindPowerLeft, kKindEndOfRung}));
}

// ---- Parallel branches ----

TEST_F(InterpreterTest, ParallelBranchBuildsTwoAlignedRows) {
    int state = Feed({"c",   "SOR", "(0,0)", "L", "x",     "BST", "XIC", "(0,0)",
                      "A",   "a",   "NXB",   "XIC", "(0,0)", "B", "b",   "BND",
                      "OTE", "(0,0)", "Y",   "y", "EOR",   "0", "EOF"});
    EXPECT_EQ(state, kStateEnd);
    CLDRung* rung = Prog()->GetLastRung();
    CLDBranch* upper = rung->GetFirstRow();
    ASSERT_NE(upper, nullptr);
    CLDBranch* lower = upper->GetNext();
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->GetNext(), nullptr);
    EXPECT_EQ(Kinds(upper), (std::vector<int>{kKindPowerLeft, kKindConnect, 11, kKindConnectEnd,
                                              5, kKindEndOfRung}));
    EXPECT_EQ(Kinds(lower),
              (std::vector<int>{kKindSynchro, kKindConnect, 11, kKindConnectEnd}));
    EXPECT_EQ(Text(upper->GetElementAt(2)->GetText1()), "A");
    EXPECT_EQ(Text(lower->GetElementAt(2)->GetText1()), "B");
    EXPECT_EQ(Text(upper->GetElementAt(4)->GetText1()), "Y");
    auto* upperEnd = ElementAs<CLDEltConnectEnd>(upper->GetElementAt(3));
    auto* lowerEnd = ElementAs<CLDEltConnectEnd>(lower->GetElementAt(3));
    ASSERT_NE(upperEnd, nullptr);
    ASSERT_NE(lowerEnd, nullptr);
    // The end cells of the two legs differ only in their connect type: 1 in the upper row, 2 in
    // the lower, last one.
    EXPECT_EQ(upperEnd->GetConnectType(), 1);
    EXPECT_EQ(lowerEnd->GetConnectType(), 2);
    EXPECT_EQ(rung->GetColumnCount(), 6);
}

TEST_F(InterpreterTest, BranchEndPadsTheRowItReturnsTo) {
    // The lower branch is longer: BND pads the upper row so both connect-ends share a column.
    Feed({"c", "BST", "XIC", "(0,0)", "A", "a", "NXB", "XIC", "(0,0)", "C", "c", "XIC", "(0,0)",
          "D", "d", "BND"});
    CLDBranch* upper = Prog()->GetLastRung()->GetFirstRow();
    ASSERT_NE(upper, nullptr);
    CLDBranch* lower = upper->GetNext();
    ASSERT_NE(lower, nullptr);
    // The lower leg needs three cells for C, the link and D, the upper only one for A. Two fillers
    // make up the difference, so both ends stand at index 5.
    EXPECT_EQ(Kinds(upper), (std::vector<int>{kKindPowerLeft, kKindConnect, 11, kKindSynchro,
                                              kKindSynchro, kKindConnectEnd}));
    EXPECT_EQ(Kinds(lower), (std::vector<int>{kKindSynchro, kKindConnect, 11, kKindConnectHor,
                                              11, kKindConnectEnd}));
    EXPECT_EQ(Text(lower->GetElementAt(2)->GetText1()), "C");
    EXPECT_EQ(Text(lower->GetElementAt(4)->GetText1()), "D");
    // The rung's series goes on after the group: the next instruction goes to the upper row.
    EXPECT_EQ(Feed({"OTE", "(0,0)", "Y", "y"}), kStateNeutral);
    upper = Prog()->GetLastRung()->GetFirstRow(); // the rows are laid out again
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(upper->GetNext(), nullptr);
    EXPECT_EQ(upper->GetLastElement()->GetKind(), 5);
    // The lower row keeps its six cells: the coil and its link, if any, lengthen only the upper
    // one.
    EXPECT_EQ(upper->GetNext()->GetCount(), 6);
}

} // namespace

namespace {

// ---- Groups that do not close, and NXB or BND outside any group ----

TEST_F(InterpreterTest, SorWithinARungClosesTheGroupsStillOpen) {
    // The second SOR gives the rung new numbers; the contact after it follows the group.
    Feed({"c", "SOR", "(0,0)", "L", "x", "BST", "XIC", "(0,0)", "A", "a", "NXB", "XIC", "(0,0)",
          "B", "b", "SOR", "(0,0)", "L", "x", "XIC", "(0,0)", "C", "c", "EOR", "0"});
    CLDBranch* upper = Prog()->GetLastRung()->GetFirstRow();
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(upper->GetNext(), nullptr);
    EXPECT_EQ(Kinds(upper), (std::vector<int>{kKindPowerLeft, kKindConnect, 11, kKindConnectEnd,
                                              11, kKindEndOfRung}));
    EXPECT_EQ(Text(upper->GetElementAt(4)->GetText1()), "C");
    EXPECT_EQ(Kinds(upper->GetNext()),
              (std::vector<int>{kKindSynchro, kKindConnect, 11, kKindConnectEnd}));
    EXPECT_EQ(upper->GetNext()->GetNext(), nullptr);
}

// The row must be the same as if the four tokens were absent: A, a link, B and the end of the
// rung. None of them may start a second row or lose the operands that follow.
TEST_F(InterpreterTest, NxbAndBndOutsideAnyGroupChangeNothing) {
    Feed({"c", "SOR", "(0,0)", "L", "x", "NXB", "XIC", "(0,0)", "A", "a", "BND", "NXB", "XIC",
          "(0,0)", "B", "b", "BND", "EOR", "0"});
    CLDBranch* row = Prog()->GetLastRung()->GetFirstRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetNext(), nullptr);
    EXPECT_EQ(Kinds(row), (std::vector<int>{kKindPowerLeft, 11, kKindConnectHor, 11,
                                            kKindEndOfRung}));
}

// The block is in the second leg, so its numbers, texts and pins must not end up at contact A. In
// the lower row the filler and the connector come first, which puts the block at index 2.
TEST_F(InterpreterTest, TheOperandsOfAnElementInALaterLegReachIt) {
    // Elements are laid out in rows only at EOR: the operands go to the newest element.
    Feed({"c", "SOR", "(0,0)", "L", "x", "BST", "XIC", "(1,2)", "A", "a", "NXB", "FB", "(3,4)",
          "F", "T", "(", "IN", "i", "j", ";", "OUT", "o", "p", ")", "BND", "EOR", "0"});
    CLDBranch* lower = Prog()->GetLastRung()->GetFirstRow()->GetNext();
    ASSERT_NE(lower, nullptr);
    auto* block = ElementAs<CLDFBlock>(lower->GetElementAt(2));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Text(block->GetText1()), "F");
    EXPECT_EQ(block->GetOperandNumbers(), std::make_pair(3, 4));
    EXPECT_EQ(block->GetInputCount(), 1);
    EXPECT_EQ(block->GetOutputCount(), 1);
}

TEST_F(InterpreterTest, EveryMnemonicWhereAnOperandStandsIsReported) {
    // The first text of a contact: a mnemonic there is read as the text and reported; a token
    // that only looks like one (a letter short or over, another letter, small letters) is not.
    struct Case {
        const char* token;
        bool reported;
    };
    const Case cases[] = {
        {"SOR", true}, {"EOF", true}, {"XIC", true}, {"XIO", true}, {"XIP", true},
        {"XIF", true}, {"XIL", true}, {"OTE", true}, {"OTO", true}, {"OTP", true},
        {"OTF", true}, {"OTR", true}, {"OTS", true}, {"FB", true},  {"BST", true},
        {"NXB", true}, {"BND", true}, {"EOR", true}, {"JMP", true}, {"RET", true},
        {"X", false},  {"XI", false}, {"XICS", false}, {"FBB", false}, {"F", false},
        {"xic", false}, {"XiC", false}, {"AIC", false}, {"XAC", false}, {"OTA", false},
        {"SO", false}, {"EO", false},   {"B", false},    {"FBX", false}, {"RE", false},
    };
    int rung = 0;
    for (const Case& c : cases) {
        // All cases share one program and its diagnostics add up, so only the difference made by
        // this case counts.
        const std::size_t before = Prog()->GetDiagnostics().GetKept().size();
        ++rung;
        // "EOF" passes as an operand here too, because Feed stops on the state and not on the
        // token. The neutral result shows that the token took exactly one place and the rest of
        // the sequence kept its order.
        ASSERT_EQ(Feed({"r", "SOR", "(0,1)", "L", "x", "XIC", "(1,2)", c.token, "t", "EOR", "0"}),
                  kStateNeutral)
            << c.token;
        const auto& kept = Prog()->GetDiagnostics().GetKept();
        const std::string expected = std::string("`") + c.token +
                                     "` is read as an operand of `XIC`, not as an instruction: an "
                                     "operand is missing before it";
        if (c.reported) {
            // Asserted and not only expected, since back() on an empty list would be undefined.
            ASSERT_EQ(kept.size(), before + 1) << c.token;
            EXPECT_EQ(kept.back().message, expected);
        } else {
            EXPECT_EQ(kept.size(), before) << c.token;
        }
        // The token is the contact's first text either way.
        CLDElt* contact = Prog()->GetLastRung()->GetFirstRow()->GetElementAt(1);
        EXPECT_EQ(Text(contact->GetText1()), c.token);
    }
    // Each sequence opens one rung with its "r". An extra one would mean that a token slipped out
    // of its operand place and was read as a comment.
    EXPECT_EQ(static_cast<int>(Rungs().size()), rung);
}

} // namespace
