// The state of the SET statement parser while it reads one statement, shared
// by the files that hold its states: the main loop and the simple forms
// (set_statement.cpp), the element lists and intertemporal elements
// (set_statement_elements.cpp), and the forms after "=" with their implied
// subsets (set_statement_expressions.cpp). Internal to fhsst.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extra_statements/parsers/statement_reader.h"

namespace extra_statements::set_parsing {

// Most terms and quoted single elements of one set expression.
inline constexpr int maxtermsexpression = 500;
inline constexpr int maxsingletonexpression = 500;

// Codes of the terms of a set expression.
inline constexpr std::int32_t term_open = -1;
inline constexpr std::int32_t term_close = -2;
inline constexpr std::int32_t term_union = -3;
inline constexpr std::int32_t term_intersect = -4;
inline constexpr std::int32_t term_plus = -5;
inline constexpr std::int32_t term_minus = -6;
inline constexpr std::int32_t term_backslash = -7;
inline constexpr std::int32_t term_first_singleton = -21;  // -20 - n for the n-th single element

// The outputs of fhsst, as the caller passes them.
struct set_results {
    bool& eof;
    int& tpstel;
    int& fhn;
    char& szst;
    int& elfn;
    std::string& elhd;
    int& szcn;
    int& iscn;
    int& iecn;
    int& isin;
    int& iein;
    std::string& istm;
    char& stcui;
    int& fhn2;
    std::string& enhd;
    int& enfn;
    char& stp;
    bool& setcnd;
};

struct set_parser {
    set_results out;
    statement_context& ctx;
    bool increasesetexpstackfast = true;

    int k = 0;  // the new set's entry, numst + 1

    // The state machine.
    int state = 1;
    bool tkproc = true;   // the current token is consumed: read another
    bool finished = false;
    bool at_end = false;  // the statement reached its end (states 7, 20, the copy)
    char type = ' ';
    int sttok = 0;
    int ltoken = 1;
    std::string token = " ";

    // Flags of the simple forms.
    bool maxseen = false;
    bool labelseen = false;
    bool qualseen = false;

    // Element list.
    std::int64_t size = 0;
    std::string first;     // the last single element: the start of a range
    bool dshrec = false;   // a range is pending
    int dshlno = 0;
    int dshcp = 0;         // position of its minus sign
    bool commarec = false;

    // Intertemporal elements.
    std::string stem1;
    bool startelement = true;
    int sign = 1;
    bool signseen = false;
    bool intseen = false;
    bool coefseen = false;

    // Forms after "=".
    int setno1 = 0;
    int setno2 = 0;
    bool rankdown = false;
    int depth = 0;
    std::vector<std::int32_t> terms;
    std::vector<std::string> singletons;  // 16 characters each
    int expression_place = 0;             // position of the expression's first operand
    bool iskusimplecomplementexpression = false;

    set_parser(set_results results, statement_context& context) : out(results), ctx(context) {}

    // Reporting.
    void syntax_error();                        // fhsse2 at the current token, the "Expecting" line, finish
    void syntax_at_token();                     // fhsse2 at the current token
    void semantic_at_token();                   // fhsme2 at the current token
    void expecting_line();                      // the current state's "Expecting" line
    void look_ahead(int count, std::vector<std::string>& tokens, std::vector<char>& types);

    // States (set_statement.cpp).
    void run();
    void state_name();
    void state_after_name();
    void state_size();
    void state_after_size();
    void state_size_coefficient();
    void check_size_coefficient(int p);
    void state_read_elements();
    void state_location();
    // What the location reader has taken so far (kept between its calls).
    int location_subst = 1;
    int location_file = 0;
    std::string location_header;
    std::string location_name;
    void state_end();
    void state_qualifier();
    void state_qualifier_close();
    void end_of_statement();

    // Element lists and intertemporal elements (set_statement_elements.cpp).
    void state_element();
    void state_after_element();
    void range_rule();
    void write_element(std::int64_t position, std::string_view shortname, std::string_view longname);
    void state_stem();
    void state_open_index();
    void state_index();
    void state_close_index();
    void state_after_intertemporal();
    void close_intertemporal();

    // Forms after "=" (set_statement_expressions.cpp).
    void state_first_set();
    void state_after_first_set();
    void copy_form();
    void state_product();
    void state_ranked_direction();
    void state_ranked_by();
    void state_ranked_name();
    void state_operand();
    void state_operator();
    void append_term(std::int32_t term, std::string_view place);
    int add_singleton(std::string_view place);
    void add_subset(int small, int big);
    void store_expression();
};

// Shared checks and texts.
std::string quoted(std::string_view text);
std::string trimmed(std::string_view text);
bool is_op(const set_parser& p, std::string_view op);  // the current token is the operator op
bool is_word(const set_parser& p, std::string_view word);  // the current token is the name word (any case)

}  // namespace extra_statements::set_parsing
