// The parsers' shared services and the model compiler's placeholders.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/parsers/parser_placeholders.h"
#include "extra_statements/parsers/parser_services.h"
#include "extra_statements/parsers/statement_reader.h"
#include "tests/extra_statements/parsers/parser_fixture.h"

namespace {

using extra_statements::fhsdec;
using parser_fixture::outcome;
using parser_fixture::statement;

class ServicesTest : public parser_fixture::ParserTest {
protected:
    void SetUp() override {
        parser_fixture::ParserTest::SetUp();
        parser_fixture::small_model();
    }
};

TEST_F(ServicesTest, KeywordCheck) {
    struct services_keyword_case {
        std::string token;
        char type;
        std::string exword;
        bool syer;
    };
    const std::vector<services_keyword_case> cases = {
        {"from", 'n', "FROM", false},   {"FROM", 'n', "FROM", false}, {"FROM", 'q', "FROM", true},
        {"FROMFILE", 'n', "FROM", true}, {"TO", 'n', "FROM", true},    {"updated", 'n', "UPDATED", false},
        {"(", 'o', "VALUE", true},
    };
    for (const services_keyword_case& c : cases) {
        statement s;
        parser_fixture::begin(s, {"xwrite " + c.token + " x ;"});
        bool syer = false;
        outcome out = parser_fixture::run([&] { extra_statements::fhsxw(c.token, c.type, 0, 8, c.exword, 0, syer, s.ctx); });
        EXPECT_EQ(syer, c.syer) << c.token;
        EXPECT_EQ(out.has_line(" Expecting '" + c.exword + "'."), c.syer) << c.token << "\n" << out.text();
        EXPECT_EQ(out.has_line(" %% Syntax error in Command file statement number 1 near"), c.syer) << c.token;
        EXPECT_EQ(fhsdec.nsyer, c.syer ? 1 : 0) << c.token;
        parser_fixture::reset_parser_modules();
        parser_fixture::small_model();
    }
}

TEST_F(ServicesTest, CoefficientOrVariable) {
    struct services_cv_case {
        std::string name;
        bool found;
        char which;
        int pos;
        char postsim;
    };
    const std::vector<services_cv_case> cases = {
        {"V1BAS", true, 'c', 1, 'n'}, {"v1bas", true, 'c', 1, 'n'},   {"NREG", true, 'c', 2, 'n'},
        {"PSCOEF", true, 'c', 4, 'y'}, {"DUAL", true, 'c', 5, 'n'},   {"p_COM", true, 'v', 1, ' '},
        {"X", true, 'v', 2, ' '},      {"nothing", false, ' ', 0, ' '}, {"V1BA", false, ' ', 0, ' '},
    };
    for (const services_cv_case& c : cases) {
        bool found = !c.found;
        char which = '?';
        int pos = -5;
        char postsim = '?';
        std::string errmes(70, ' ');
        outcome out = parser_fixture::run([&] { extra_statements::fhsmcv(c.name, found, which, pos, postsim, errmes); });
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(which, c.which) << c.name;
        EXPECT_EQ(pos, c.pos) << c.name;
        EXPECT_EQ(postsim, c.postsim) << c.name;
        EXPECT_TRUE(out.lines.empty()) << c.name;
    }
}

TEST_F(ServicesTest, SetLookUp) {
    struct services_set_case {
        std::string name;
        char currentpostsim;
        int setno;
        int stack_entry;     // stnisk(2) afterwards
        std::string line;    // the explanation line, empty for none
    };
    const std::vector<services_set_case> cases = {
        {"com", 'n', 1, 1, ""},
        {"TIME", 'n', 4, 4, ""},
        {"nope", 'n', 0, -1, " Unknown set."},
        {"PSET", 'n', 5, 5, " This set \"PSET\" is a Postsim one, so is  only allowed in Postsim statements."},
        {"PSET", 'y', 5, 5, ""},
    };
    for (const services_set_case& c : cases) {
        statement s;
        parser_fixture::begin(s, {"xwrite (all,c," + c.name + ") x ;"});
        extra_statements::fhstack.mminsk = 3;
        extra_statements::fhstack.stnisk.allocate(3, 0);
        int setno = -7;
        outcome out = parser_fixture::run([&] {
            extra_statements::fhsmst(c.name, 15, true, 3, 2, 0, 0, c.currentpostsim, setno, s.ctx);
        });
        EXPECT_EQ(setno, c.setno) << c.name;
        EXPECT_EQ(extra_statements::fhstack.stnisk(2), c.stack_entry) << c.name;
        EXPECT_EQ(extra_statements::fhstack.stnisk(1), 0) << c.name;
        if (c.line.empty()) {
            EXPECT_TRUE(out.lines.empty()) << c.name << "\n" << out.text();
            EXPECT_EQ(fhsdec.nsmer, 0) << c.name;
        } else {
            EXPECT_TRUE(out.has_line(c.line)) << c.name << "\n" << out.text();
            EXPECT_TRUE(out.has_line(" %% Semantic error in Command file statement number 1 near")) << c.name;
            EXPECT_EQ(fhsdec.nsmer, 1) << c.name;
            EXPECT_FALSE(fhsdec.zvok) << c.name;
        }
        parser_fixture::reset_parser_modules();
        parser_fixture::small_model();
    }
}

TEST_F(ServicesTest, SetLookUpWithoutIndexStackLeavesItAlone) {
    statement s;
    parser_fixture::begin(s, {"xwrite nope ;"});
    int setno = -7;
    outcome out = parser_fixture::run(
        [&] { extra_statements::fhsmst("nope", 8, false, 0, 0, 0, 0, 'n', setno, s.ctx); });
    EXPECT_EQ(setno, 0);
    EXPECT_TRUE(out.has_line(" Unknown set.")) << out.text();
    EXPECT_FALSE(out.stopped());
}

TEST_F(ServicesTest, SetLookUpRefusesAnUnknownPostsimLetter) {
    statement s;
    parser_fixture::begin(s, {"xwrite com ;"});
    int setno = 0;
    outcome out =
        parser_fixture::run([&] { extra_statements::fhsmst("com", 8, false, 0, 0, 0, 0, 'x', setno, s.ctx); });
    ASSERT_TRUE(out.stopped());
    EXPECT_EQ(out.exit_code(), 4);
    EXPECT_TRUE(out.mentions("E-Unexpected value of CurrentPostsim:x")) << out.text();
}

TEST_F(ServicesTest, QuantifierLookAhead) {
    struct services_iq_case {
        std::string text;
        int nmchrq;
        bool answer;
        bool syer;
    };
    const std::vector<services_iq_case> cases = {
        {"(all,c,COM) x", 3, true, false}, {"(ALL , c,COM) x", 3, true, false}, {"(all c) x", 3, false, false},
        {"(ALL x", 3, false, false},       {"(", 3, false, false},              {"(all", 2, true, false},
        {"(x", 1, true, false},            {"x", 1, false, false},              {"(% all", 3, false, true},
    };
    for (const services_iq_case& c : cases) {
        statement s;
        parser_fixture::begin(s, {"xwrite " + c.text + " ;"});
        if (c.text == "(") {
            // "(" followed by the end of the text.
            s.ctx.cmchen = 8;
        }
        bool syer = !c.syer;
        bool answer = !c.answer;
        outcome out = parser_fixture::run([&] { extra_statements::fhsiq(c.nmchrq, syer, answer, s.ctx); });
        EXPECT_EQ(answer, c.answer) << c.text;
        EXPECT_EQ(syer, c.syer) << c.text;
        EXPECT_FALSE(out.stopped()) << c.text;
        parser_fixture::reset_parser_modules();
        parser_fixture::small_model();
    }
}

TEST_F(ServicesTest, QuantifierLookAheadCountMustBeOneToThree) {
    for (int n : {0, 4}) {
        statement s;
        parser_fixture::begin(s, {"xwrite (all,c,COM) x ;"});
        bool syer = false, answer = false;
        outcome out = parser_fixture::run([&] { extra_statements::fhsiq(n, syer, answer, s.ctx); });
        ASSERT_TRUE(out.stopped()) << n;
        EXPECT_EQ(out.exit_code(), 4);
        EXPECT_TRUE(out.mentions("E-Unexpected value of NMCHRQ")) << out.text();
    }
}

TEST_F(ServicesTest, SaveAndRestoreThePosition) {
    statement s;
    parser_fixture::begin(s, {"xwrite (all,c,COM) x ;"});
    bool syer = false, answer = false;
    outcome out = parser_fixture::run([&] {
        extra_statements::fhssrp(s.errmes);
        extra_statements::fhsiq(3, syer, answer, s.ctx);
    });
    EXPECT_TRUE(answer);
    EXPECT_EQ(fhsdec.rdcpos, 12);
    EXPECT_TRUE(fhsdec.stok);
    out = parser_fixture::run([&] { extra_statements::fhsrrp(s.errmes); });
    EXPECT_FALSE(out.stopped());
    EXPECT_EQ(fhsdec.rdcpos, 7);
    EXPECT_FALSE(fhsdec.stok);
    out = parser_fixture::run([&] { extra_statements::fhsrrp(s.errmes); });
    ASSERT_TRUE(out.stopped());
    EXPECT_EQ(out.exit_code(), 4);
    EXPECT_TRUE(out.mentions("E-values not stored")) << out.text();
}

TEST_F(ServicesTest, CharacterSourceStopsAtTheEnd) {
    statement s;
    parser_fixture::begin(s, {"xwrite ab ;", "xfile z ;"});
    std::string read;
    bool eof = false, eol = true;
    char ch = '?';
    for (int k = 0; k < 6; ++k) {
        extra_statements::fhsgnc(false, eof, eol, ch, s.ctx);
        EXPECT_FALSE(eol);
        if (eof) {
            EXPECT_EQ(ch, ' ');
            break;
        }
        read.push_back(ch);
    }
    EXPECT_EQ(read, "ab ;");
    EXPECT_TRUE(eof);
    for (int k = 0; k < 3; ++k) {
        extra_statements::fhsgnc(false, eof, eol, ch, s.ctx);
        EXPECT_TRUE(eof);
        EXPECT_EQ(ch, ' ');
        EXPECT_EQ(fhsdec.rdcpos, 11);
    }
}

TEST_F(ServicesTest, CharacterSourceStopsAtTheStoreEvenWithAWrongEnd) {
    // An end position beyond the store reads no further than the store.
    statement s;
    parser_fixture::begin(s, {"xwrite ab ;"});
    s.ctx.cmchen = 1000;
    bool eof = false, eol = false;
    char ch = ' ';
    int calls = 0;
    while (!eof && calls < 2000) {
        extra_statements::fhsgnc(false, eof, eol, ch, s.ctx);
        ++calls;
    }
    EXPECT_TRUE(eof);
    EXPECT_EQ(fhsdec.rdcpos, 11);
}

// ---- placeholders ---------------------------------------------------------------

TEST_F(ServicesTest, PlaceholdersReportAndReturn) {
    struct services_placeholder_case {
        std::string name;       // as the first line shows it
        std::string trace;      // as the routine's trace line shows it
        std::function<void(std::string&)> call;
    };
    const std::vector<services_placeholder_case> cases = {
        {"FHSAOR", "FHSAOR", [](std::string& e) { extra_statements::fhsaor(1, 1, 0, 1, 0, 0, 1, 0, 0, {}, 0, {}, e); }},
        {"FHSCVI", "FHSCVI", [](std::string& e) { extra_statements::fhscvi(0, 0, 0, {}, {}, 0, "X", {}, e); }},
        {"FHSESC", "FHSESC",
         [](std::string& e) {
             bool eof = true;
             extra_statements::fhsesc(false, eof, e);
         }},
        {"FHSGNL", "FHSGNL",
         [](std::string& e) {
             int lstlno = 0, length = 0;
             bool eof = false;
             std::string line;
             extra_statements::fhsgnl(lstlno, false, eof, line, length, e);
         }},
        {"FHSGSC", "FHSGSC",
         [](std::string& e) {
             bool eof = true, chfnd = true;
             extra_statements::fhsgsc("!", false, 1, eof, chfnd, e);
         }},
        {"FHSME", "FHSME ", [](std::string& e) { extra_statements::fhsme(0, 1, e); }},
        {"FHSSE", "FHSSE ", [](std::string& e) { extra_statements::fhsse(0, 1, e); }},
        {"FHTMO", "FHTMO ",
         [](std::string& e) {
             int nrec = 9;
             extra_statements::fhtmo(0, 0, "MMREC", {}, 1, 1, 1, nrec, e);
         }},
    };
    for (const services_placeholder_case& c : cases) {
        std::string errmes(70, ' ');
        outcome out = parser_fixture::run([&] { c.call(errmes); });
        EXPECT_FALSE(out.stopped()) << c.name;
        EXPECT_EQ(errmes, base::pad_to("E-Routine should not be called", 70)) << c.name;
        EXPECT_TRUE(out.has_line(" Subroutine '" + c.name + "' should not be called in this setting.")) << out.text();
        EXPECT_TRUE(out.has_line("  (ERROR RETURN FROM ROUTINE: ZVNCAL)")) << out.text();
        EXPECT_TRUE(out.has_line("  (E-Routine should not be called)")) << out.text();
        EXPECT_TRUE(out.has_line("  (ERROR RETURN FROM ROUTINE: " + c.trace + ")")) << out.text();
    }
}

TEST_F(ServicesTest, ReportersOutsideStatementModeStopTheRun) {
    for (bool syntax : {true, false}) {
        statement s;
        parser_fixture::begin(s, {"xwrite a ;"});
        s.ctx.extras = false;
        outcome out = parser_fixture::run([&] {
            if (syntax) {
                extra_statements::fhsse2(0, 8, s.ctx);
            } else {
                extra_statements::fhsme2(0, 8, s.ctx);
            }
        });
        ASSERT_TRUE(out.stopped()) << syntax;
        EXPECT_EQ(out.exit_code(), 4);
        EXPECT_TRUE(out.mentions(syntax ? "Subroutine 'FHSSE' should not be called" : "Subroutine 'FHSME' should not be called"))
            << out.text();
        EXPECT_EQ(fhsdec.nsyer + fhsdec.nsmer, 0);
        parser_fixture::reset_parser_modules();
        parser_fixture::small_model();
    }
}

}  // namespace
