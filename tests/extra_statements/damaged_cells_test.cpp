// Damaged token cells, as a damaged Auxiliary Table file would give them: a
// statement's cells with one cell replaced at a time by cells that are out of
// place or cannot be read. Every reader and the text rebuild either read them
// or end the run through error_stop; none steps outside the cells (the
// sanitizer build checks that) or fails any other way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/compiler/token_readers.h"
#include "tests/extra_statements/compiler_fixture.h"

namespace {

using compiler_test::cells_of;
using run_capture::capture;

class DamagedCells : public compiler_test::CompilerTest {};

// Walks the cells token by token as the arithmetic error report does, then
// shows them: what either ends in.
run_capture::Captured walk_and_show(const std::vector<std::string>& cells,
                                    const extra_statements::model_names& names) {
    return capture([&] {
        const int n = static_cast<int>(cells.size());
        std::string errmes(60, ' ');
        std::string tktp = "  ", tkop(6, ' '), chr(24, ' ');
        int nxtpos = 1;
        while (nxtpos <= n) {
            int tkint = 0, tkos = 0, lchar = 0;
            extra_statements::fhnxpt(0, n, cells, nxtpos, n, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
        }
        std::vector<std::string> flags(3, "n");
        extra_statements::fhtoix(0, n, cells, 1, n, "rv", "y", 3, flags, errmes);
        extra_statements::fhcndm2("kyjw", 0, n, cells, 1, n, "TER", 0, names, errmes);
    });
}

TEST_F(DamagedCells, EveryCellReplacedEndsInTextOrAStop) {
    const compiler_test::small_model m;
    base::aritherror.currentigtp = "fm";
    // (ALL,r,REG) PRICE(r) = SUM(c,COM: TOTAL(r,c+1) GT 0 , TOTAL(MAP(r),"FOOD")) / 12345
    const auto good = cells_of({{"op", 0, "BFM"},   {"op", 0, "ALL"},  {"in", 1, ""},    {"st", 1, ""},
                                {"rv", 1, ""},      {"in", 1, ""},     {"op", 0, ":="},  {"op", 0, "RSUM"},
                                {"in", 2, ""},      {"st", 2, ""},     {"op", 0, "BCOND"}, {"rv", 3, ""},
                                {"in", 1, ""},      {"jn", 2, ""},     {"os", 1, ""},    {"op", 0, "GT"},
                                {"rc", 0, "0"},     {"op", 0, "ECOND"}, {"rv", 3, ""},   {"mp", 2, ""},
                                {"in", 1, ""},      {"el", 1, ""},     {"st", 1, ""},    {"op", 0, "ESUM"},
                                {"op", 0, "/"},     {"rc", 0, "12345"}, {"op", 0, "EFM"}});
    // The statement as it stands reads and shows.
    auto out = walk_and_show(good, m.names());
    // COM's elements are fixed, not known: showing the element of REG works.
    ASSERT_FALSE(out.end) << out.end->message;

    const std::vector<std::string> damage = {
        std::string(4, '\0'), "    ", "*ABC", "o1  ", "Z123", "C12*", "C-  ", "Cx  ", "J1  ", "n1  ",
        "XQQQ", "XECO", "XBCO", "O(  ", "O)  ", "S999", "E9  ", "C0  ", "V2  ", "R\0\0\0", "p   ", "I-99",
    };
    int stops = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (const auto& bad : damage) {
            auto cells = good;
            cells[at] = bad;
            run_capture::reset_run();
            extra_statements::fhstack.reset();
            out = walk_and_show(cells, m.names());
            if (out.end) {
                ++stops;
                EXPECT_EQ(out.end->message.substr(0, 2), "E-") << at << " " << bad;
            }
        }
        // The statement cut short after this cell.
        auto cut = good;
        cut.resize(at + 1);
        run_capture::reset_run();
        extra_statements::fhstack.reset();
        out = walk_and_show(cut, m.names());
        if (out.end) {
            EXPECT_EQ(out.end->message.substr(0, 2), "E-") << "cut at " << at;
        }
    }
    EXPECT_GT(stops, 0);
}

}  // namespace
