/*
 * Turns short text tokens into calls on a rung, so that a test can spell out a ladder rung as a
 * list of strings. Build takes the tokens in order: the branch mnemonics move between rows and
 * join them, the others add an element to the current row, with KindOf giving the number for
 * contacts and coils. The rung carries the state from one token to the next, so the order of the
 * tokens decides which row gets an element.
 */
#include "support/RungBuilder.h"

#include <sstream>

#include <gtest/gtest.h>

namespace ldtest {

namespace {

// Leaves *coil as it was when the mnemonic is not in the table, so the caller sets it beforehand.
int KindOf(const std::string& mnemonic, bool* coil) {
    static const struct {
        const char* name;
        int kind;
        bool coil;
    } kKinds[] = {{"XIC", 11, false}, {"XIO", 12, false}, {"XIP", 13, false}, {"XIF", 14, false},
                  {"XIL", 16, false}, {"OTE", 5, true},   {"OTO", 6, true},   {"OTR", 7, true},
                  {"OTF", 8, true},   {"OTS", 9, true},   {"OTP", 10, true}};
    for (const auto& k : kKinds)
        if (mnemonic == k.name) {
            *coil = k.coil;
            return k.kind;
        }
    return -1;
}

} // namespace

void Build(CLDRung& rung, const std::vector<std::string>& tokens,
           const std::function<void(CLDFBlock&)>& setupBlock) {
    for (const std::string& token : tokens) {
        // Words are split at white space: a text cannot hold a blank, and a fourth word is
        // dropped.
        std::istringstream words(token);
        std::string mnemonic, text1, text2;
        words >> mnemonic >> text1 >> text2;
        if (mnemonic == "BST") {
            rung.OpenBranch();
        } else if (mnemonic == "NXB") {
            rung.SelectNextOpenRow();
            rung.GetCurrentRow()->AddConnect(2);
        } else if (mnemonic == "BND") {
            // The lower row is closed while it is still current. The open row is then padded to
            // one less than the row below, which leaves the last column for its connect-end.
            rung.GetCurrentRow()->CloseBranch();
            rung.SelectOpenRow();
            rung.GetCurrentRow()->PadToNext();
            rung.GetCurrentRow()->AddConnectEnd(0);
        } else if (mnemonic == "EOR") {
            rung.GetCurrentRow()->AddEndOfRung();
            rung.UpdateColumnCount();
        } else {
            CLDBranch* row = rung.GetCurrentRow();
            bool coil = false;
            // JMP, RET and FB give -1 too, so they are tested before it. FAIL returns from Build
            // and leaves the remaining tokens undone.
            const int kind = KindOf(mnemonic, &coil);
            if (mnemonic == "JMP")
                row->AddJump();
            else if (mnemonic == "RET")
                row->AddReturn();
            else if (mnemonic == "FB")
                row->AddFunctionBlock();
            else if (kind == -1)
                FAIL() << "unknown token " << token;
            else if (coil)
                row->AddCoil(kind);
            else
                row->AddContact(kind);
            // A link may have gone in first, but the new element is still the last.
            CLDElt* element = row->GetLastElement();
            if (!text1.empty())
                element->SetText1(text1.c_str());
            if (!text2.empty())
                element->SetText2(text2.c_str());
            if (mnemonic == "FB" && setupBlock)
                setupBlock(*static_cast<CLDFBlock*>(element));
        }
    }
}

std::vector<CLDBranch*> Rows(CLDRung& rung) {
    std::vector<CLDBranch*> rows;
    for (CLDBranch* r = rung.GetFirstRow(); r != nullptr; r = r->GetNext())
        rows.push_back(r);
    return rows;
}

} // namespace ldtest
