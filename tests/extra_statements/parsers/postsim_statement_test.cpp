// The POSTSIM statement: how it moves the post-simulation mark, and the
// lines that follow a token that does not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra_statements/parsers/postsim_statement.h"
#include "extra_statements/parsers/statement_reader.h"
#include "tests/extra_statements/parsers/file_subset_fixture.h"
#include "tests/extra_statements/parsers/parser_fixture.h"

namespace {

class PostsimStatement : public file_subset_fixture::statement_fixture {
protected:
    parser_fixture::outcome read(std::string_view text) {
        return parse(text, [this](extra_statements::statement_context& ctx) { extra_statements::fhsps(eof, ctx); });
    }
    bool eof = false;
};

// The mark before the statement, the statement, and the mark after it.
struct postsim_stmt_case {
    char before;
    const char* text;
    char after;
};

TEST_F(PostsimStatement, BeginAndEndMoveTheMark) {
    const std::vector<postsim_stmt_case> cases = {
        {'n', "xpostsim ( begin ) ;", 'y'}, {'n', "xpostsim (BEGIN);", 'y'},   {'y', "xpostsim ( Begin ) ;", 'y'},
        {'y', "xpostsim ( end ) ;", 'n'},   {'n', "xpostsim ( END ) ;", 'n'},
    };
    for (const postsim_stmt_case& c : cases) {
        SCOPED_TRACE(c.text);
        extra_statements::fhsdec.dfpostsim = c.before;
        const parser_fixture::outcome out = read(c.text);
        EXPECT_EQ(extra_statements::fhsdec.dfpostsim, c.after);
        EXPECT_TRUE(extra_statements::fhsdec.zvok) << out.text();
        EXPECT_EQ(extra_statements::fhsdec.nsyer, 0);
        EXPECT_FALSE(eof);
    }
}

TEST_F(PostsimStatement, TwoBeginsInARowLeaveTheMarkSet) {
    read("xpostsim ( begin ) ;");
    read("xpostsim ( begin ) ;");
    EXPECT_EQ(extra_statements::fhsdec.dfpostsim, 'y');
    read("xpostsim ( end ) ;");
    EXPECT_EQ(extra_statements::fhsdec.dfpostsim, 'n');
}

// A statement refused, the line that follows, the mark after it and eof.
struct postsim_stmt_refused {
    const char* text;
    const char* line;
    char after;
    bool eof;
    int syntax;
};

TEST_F(PostsimStatement, TokensThatDoNotFitAreReported) {
    const std::vector<postsim_stmt_refused> cases = {
        {"xpostsim begin ;", " Expected '('.", 'n', false, 1},
        {"xpostsim ( middle ) ;", " Expected \"BEGIN\" or \"END\".", 'n', false, 1},
        {"xpostsim ( \"begin\" ) ;", " Expected \"BEGIN\" or \"END\".", 'n', false, 1},
        {"xpostsim ( begin", " Expected ')'.", 'y', true, 1},
        {"xpostsim ( begin ) end", " Expected ';'.", 'y', false, 1},
        {"xpostsim ( begin )", " Expected ';'.", 'y', true, 1},
        // The tokenizer reports the comment itself: one syntax error only.
        {"xpostsim ( ! ) ;", " Expected \"BEGIN\" or \"END\".", 'n', false, 1},
    };
    for (const postsim_stmt_refused& c : cases) {
        SCOPED_TRACE(c.text);
        extra_statements::fhsdec.dfpostsim = 'n';
        extra_statements::fhsdec.nsyer = 0;
        const parser_fixture::outcome out = read(c.text);
        EXPECT_TRUE(out.has_line(c.line)) << out.text();
        EXPECT_EQ(extra_statements::fhsdec.dfpostsim, c.after);
        EXPECT_EQ(eof, c.eof);
        EXPECT_EQ(extra_statements::fhsdec.nsyer, c.syntax) << out.text();
        EXPECT_FALSE(extra_statements::fhsdec.zvok);
        EXPECT_FALSE(extra_statements::fhpflags.semok);
    }
}

TEST_F(PostsimStatement, TheCommentIsReportedBeforeTheLineOfTheState) {
    const parser_fixture::outcome out = read("xpostsim ( ! ) ;");
    const std::size_t comment = out.text().find(" Myrax-like comments are not allowed in \"extra\" statements.");
    const std::size_t line = out.text().find(" Expected \"BEGIN\" or \"END\".");
    ASSERT_NE(comment, std::string::npos) << out.text();
    ASSERT_NE(line, std::string::npos) << out.text();
    EXPECT_LT(comment, line);
}

}  // namespace
