// The routines of the set layer that the SET statement parser needs but may
// not include (they sit in a higher library): the name rules, the split of an
// element name into its short and long forms, the duplicate finder, the
// element names of a product set and the working-out of a set expression on
// the element-name file. The run driver registers them at start-up
// (register_set_services); until then a call stops the run as a program error.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace extra_statements {

// Where the statement being parsed stands, handed to the semantic-error
// report when a set expression cannot be worked out.
struct set_statement_place {
    bool extras = true;  // an extra statement of the Command file
    int rdlno = 0;       // its line (unused in statement mode)
    int sttok = 0;       // position of the token the report points at
    int cmdnum = 0;      // the statement's number on the Command file
    int cmchen = 0;      // the end position of its text
};

// What the product-name routine tells about two clashing shortened names.
struct set_product_clash {
    int probsetno = 0;         // 1 or 2: the factor whose names clash
    std::string cutname;       // the shortened name both become
    std::string element1;      // the two clashing names in full
    std::string element2;
    std::int64_t number1 = 0;  // their element numbers in that factor
    std::int64_t number2 = 0;
};

struct set_service_hooks {
    // zvchname: whether name is legal for kind ("set", "Set element"); reason
    // receives the cause when it is not.
    std::function<void(std::string_view kind, std::string_view name, bool checkall, bool& ok, std::string& reason,
                       std::string& errmes)>
        zvchname;
    // jwhlngelt: the 12-character short and 40-character long form of an
    // element name.
    std::function<void(std::string_view text, std::string& shortname, std::string& longname, std::string& errmes)>
        jwhlngelt;
    // zvcda with action "first": the first pair of equal names (positions
    // 1-based, first < second).
    std::function<void(std::span<const std::string> names, int length, bool ignorecase, bool& duplicate,
                       int& position1, int& position2, std::string& errmes)>
        zvcda;
    // kyelpr on the element-name file on eltun: the size1 x size2 names of
    // the product set from record first3 on; done false with clash filled
    // when two shortened names coincide.
    std::function<void(int eltun, std::string_view name1, std::string_view name2, std::string_view name3,
                       std::int64_t first1, std::int64_t first2, std::int64_t first3, std::int64_t size1,
                       std::int64_t size2, bool& done, set_product_clash& clash, std::string& errmes)>
        kyelpr;
    // kystexp with caller "fh": works out the expression stored for set setno
    // and, with workout, writes its elements from record stadd(setno) on;
    // reports its own problems (as a semantic error at where) and returns
    // done false after one.
    std::function<void(int setno, int eltun, bool workout, bool sizeonly, int infun, const set_statement_place& where,
                       bool& done, std::string& errortype, std::int64_t& size, std::int32_t& firstnew,
                       std::string& errmes)>
        kystexp;
};

// Registers the routines (the driver, once at start-up; tests with the same
// routines). Passing an empty set of hooks clears them.
void register_set_services(set_service_hooks hooks);
// The routines registered; a missing one stops the run with
// "E-Set services not registered" when it is called through these wrappers.
void set_zvchname(std::string_view kind, std::string_view name, bool checkall, bool& ok, std::string& reason,
                  std::string& errmes);
void set_jwhlngelt(std::string_view text, std::string& shortname, std::string& longname, std::string& errmes);
void set_zvcda_first(std::span<const std::string> names, int length, bool ignorecase, bool& duplicate,
                     int& position1, int& position2, std::string& errmes);
void set_kyelpr(int eltun, std::string_view name1, std::string_view name2, std::string_view name3,
                std::int64_t first1, std::int64_t first2, std::int64_t first3, std::int64_t size1, std::int64_t size2,
                bool& done, set_product_clash& clash, std::string& errmes);
void set_kystexp(int setno, int eltun, bool workout, bool sizeonly, int infun, const set_statement_place& where,
                 bool& done, std::string& errortype, std::int64_t& size, std::int32_t& firstnew, std::string& errmes);

}  // namespace extra_statements
