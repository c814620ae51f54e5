// Writer of the AXS and AXT files (see aux_writer.h for the layout and the
// choices). build_tables derives every count and column from the description
// once; write_axs and write_axt only lay them out.
#include "tools/aux_writer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/run_switches.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"
#include "model_tables/axs_reader.h"
#include "startup/identity.h"

namespace tools {

AuxIdentity::AuxIdentity(const model::model_identity& program)
    : program_version(startup::program_version),
      release(startup::release_number),
      compiler(startup::compiler_name),
      stamp(program.creation_stamp),
      code90("y"),
      layout_version(model_tables::axs_layout_version) {}

namespace {

std::string pad(std::string_view s, std::size_t n) {
    std::string out(s.substr(0, std::min(s.size(), n)));
    out.resize(n, ' ');
    return out;
}

std::string trim(std::string_view s) {
    std::size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// One loop begin or end record of the loop table.
struct LoopRecord {
    int igno = 0;
    char be = 'b';
    int index = 0;
    int set = 0;
    int matching = 0;
    std::string name;
    int level = 0;
};

// One stored submatrix as written behind BEQS.
struct SubmatrixRecord {
    int eqno = 0, vnum = 0, csno = 0;
    std::string type;  // "cf" or "rc"
    char sign = '+';
    std::string constant;
    std::vector<int> allsn;
    int neqall = 0, nxvall = 0;
    std::vector<int> vipos, cipos;
    int ceqno = 0, cvcno = 0;
};

// Every count and column of both files.
struct AuxTables {
    // statements
    std::vector<std::string> igtp;
    std::vector<int> iglno, igcno, ncsrig, csrig, igtbn;
    std::vector<std::string> igps;
    std::vector<char> loop_letter;  // per statement: 'b', 'e' or ' '
    // formulas
    std::vector<int> fmlscn;
    std::vector<DescFormula> fm;
    // loops and index names
    std::vector<LoopRecord> loops;
    std::vector<std::string> innam;
    // coefficients
    std::vector<int> csnind, csstn;
    int numucs = 0;
    // sets
    std::vector<int> stszub, stadd, stszcn, stelfn, stiscn, stiecn, stisin, stiein;
    std::vector<std::string> stelst, stszst, stistm;
    std::vector<std::string> stel, lstel;
    // set expressions: terms and single elements per set, then all of them
    std::vector<int> ntermssetexp, setexparray, numsetsingleton;
    std::vector<std::string> setsingletonarray;
    // variables and equations
    std::vector<int> vcnind, vcstn, ncsmvc, csmvc;
    std::vector<char> vcstat;
    std::vector<int> eqnind, eqstn;
    std::vector<char> eqstat;
    std::vector<int> eqnsubmat, eqoccinfo, vcoccinfo, vcoccsinfo;
    std::vector<int> cvcno_of, ceqno_of;  // condensed numbers, 0 when not condensed
    int numcvc = 0, numbvc = 0, xcvcsn = 0, xbvcsn = 0, numceq = 0;
    // updates
    std::vector<int> udlscn, udncvi, udcvip, udcvi;
    // stored submatrices
    std::vector<SubmatrixRecord> submatrices;
    std::vector<std::string> gaps;
};

// A gap: something the description does not record, written as a placeholder and reported.
void note_gap(AuxTables& t, const std::string& what) { t.gaps.push_back(what); }

// Loops: a begin and an end record each, in statement order, with their
// nesting level; and the index table, the description's (index records,
// loop indices, then the indices the statement texts add). Gives the record
// number of each loop statement.
std::map<int, int> tabulate_loops(const ModelDescription& d, AuxTables& t) {
    std::vector<std::string> index_names = d.index_names;
    auto index_number = [&](const std::string& name) {
        for (std::size_t i = 0; i < index_names.size(); ++i) {
            if (index_names[i] == name) return static_cast<int>(i) + 1;
        }
        index_names.push_back(name);
        return static_cast<int>(index_names.size());
    };
    for (const DescLoop& l : d.loops) {
        int level = 1;
        for (const DescLoop& o : d.loops) level += (o.begin < l.begin && l.end < o.end);
        const int ix = index_number(l.index);
        t.loops.push_back({l.begin, 'b', ix, l.set, l.end, l.name, level});
        t.loops.push_back({l.end, 'e', ix, l.set, l.begin, l.name, level});
    }
    std::sort(t.loops.begin(), t.loops.end(), [](const LoopRecord& a, const LoopRecord& b) { return a.igno < b.igno; });
    if (t.loops.size() > 600) throw AuxWriteError("more than 600 loop begin and end statements");
    t.innam = index_names;
    std::map<int, int> loop_record_of;
    for (std::size_t k = 0; k < t.loops.size(); ++k) loop_record_of[t.loops[k].igno] = static_cast<int>(k) + 1;
    return loop_record_of;
}

// Statements: kind, place, coefficients, table entry and post-simulation
// flag of each; a loop statement points at its loop record.
void tabulate_statements(const ModelDescription& d, const std::map<int, int>& loop_record_of, AuxTables& t) {
    for (const DescStatement& s : d.statements) {
        t.igtp.push_back(s.kind);
        t.iglno.push_back(s.myxline);
        t.igcno.push_back(s.myxcolumn);
        t.ncsrig.push_back(static_cast<int>(s.coefs.size()));
        t.csrig.insert(t.csrig.end(), s.coefs.begin(), s.coefs.end());
        t.igps.push_back(std::string(1, s.postsim));
        if (s.kind == "lp") {
            const int k = loop_record_of.at(s.number);
            t.igtbn.push_back(k);
            t.loop_letter.push_back(t.loops[k - 1].be);
        } else {
            t.igtbn.push_back(s.tbn);
            t.loop_letter.push_back(' ');
        }
    }
}

// Formulas: entry f is the formula of the kind=fm statement with tbn f;
// its coefficient is that statement's first.
void tabulate_formulas(const ModelDescription& d, AuxTables& t) {
    for (const DescStatement& s : d.statements) {
        if (s.kind != "fm") continue;
        if (static_cast<int>(t.fmlscn.size()) < s.tbn) t.fmlscn.resize(s.tbn, 0);
        if (s.coefs.empty()) note_gap(t, "formula " + std::to_string(s.tbn) + ": its coefficient is not recorded");
        t.fmlscn[s.tbn - 1] = s.coefs.empty() ? 0 : s.coefs.front();
    }
    for (std::size_t f = 1; f <= t.fmlscn.size(); ++f) {
        auto it = d.formulas.find(static_cast<int>(f));
        DescFormula x = it != d.formulas.end() ? it->second : DescFormula{};
        x.number = static_cast<int>(f);
        t.fm.push_back(x);
    }
}

// Coefficients: the argument sets of each, and how many are the user's.
void tabulate_coefficients(const ModelDescription& d, AuxTables& t) {
    for (const DescCoef& c : d.coefs) {
        t.csnind.push_back(static_cast<int>(c.args.size()));
        t.csstn.insert(t.csstn.end(), c.args.begin(), c.args.end());
    }
    auto fact = d.facts.find("numucs");
    if (fact != d.facts.end()) {
        if (fact->second.size() != 1) throw AuxWriteError("fact numucs takes one number");
        try {
            t.numucs = std::stoi(fact->second[0]);
        } catch (const std::exception&) {
            throw AuxWriteError("fact numucs takes one number");
        }
        if (t.numucs < 0 || t.numucs > static_cast<int>(d.coefs.size())) {
            throw AuxWriteError("fact numucs is outside 0 to the number of coefficients");
        }
    }
}

// Sets: listed elements are stored in set order from position 1. A set
// made by an operation carries its kind code in both STIS and STIE and
// its operands in STSI and STEI; ELST is its origin letter (the program
// keeps it as the origin and turns every letter but "u" into "known").
void tabulate_sets(const ModelDescription& d, AuxTables& t) {
    int next_position = 1;
    for (const DescSet& s : d.sets) {
        int szub = s.bound, add = 0, szcn = s.sizecoef, elfn = 0, iscn = 0, iecn = 0, isin = 0, iein = 0;
        std::string elst = "u", stem = s.stem;
        std::string_view szst = "e";  // how the size becomes known: f fixed, c from a coefficient, e otherwise
        // The bound of an operand (declared before this set).
        auto bound_of = [&](int set) -> long long { return t.stszub.at(static_cast<std::size_t>(set) - 1); };
        // An operation reads the elements of its operands, so every operand
        // must have known elements; only the simple complement below takes
        // one whose elements are not known.
        auto require_known = [&](int set) {
            if (t.stelst.at(static_cast<std::size_t>(set) - 1) == "u") {
                throw AuxWriteError("set " + s.name + " is made from set " + d.sets[static_cast<std::size_t>(set) - 1].name +
                                    ", whose elements are not known");
            }
        };
        auto derived_bound = [&](long long b) {
            if (b > std::numeric_limits<std::int32_t>::max()) {
                throw AuxWriteError("set " + s.name + ": the largest size its operands allow exceeds a 4-byte integer; give bound=");
            }
            return s.bound != 0 ? s.bound : static_cast<int>(b);
        };
        if (s.from == "list") {
            szub = static_cast<int>(s.elements.size());
            elst = "f";
            szst = "f";
            add = next_position;
            next_position += szub;
            for (const std::string& e : s.elements) {
                t.stel.push_back(pad(e, 12));
                t.lstel.push_back(std::string(40, ' '));
            }
        } else if (s.from == "file") {
            elst = "r";
            elfn = s.file;
        } else if (s.from == "condition") {
            require_known(s.big);
            elst = "F";
            iscn = iecn = base::setconditionint;
            isin = s.big;
            iein = s.room;
        } else if (s.from == "expression") {
            // A complement A - B of a set B whose elements are unknown in a set
            // A whose elements are known gives only a size: the simple
            // complement, whose own elements stay unknown.
            const std::vector<int>& c = s.codes;
            if (c.size() == 3 && c[0] > 0 && c[1] == base::complementint && c[2] > 0 &&
                t.stelst.at(static_cast<std::size_t>(c[2]) - 1) == "u" &&
                t.stelst.at(static_cast<std::size_t>(c[0]) - 1) != "u") {
                iscn = iecn = base::setcomplementint;
                isin = c[0];
                iein = c[2];
            } else {
                for (int code : c) {
                    if (code > 0) require_known(code);
                }
                iscn = iecn = base::setexpressionint;
                elst = "E";
            }
            long long b = static_cast<long long>(s.singletons.size());
            for (int code : c) {
                if (code > 0) b += bound_of(code);
            }
            szub = derived_bound(b);
            t.ntermssetexp.push_back(static_cast<int>(c.size()));
            t.setexparray.insert(t.setexparray.end(), c.begin(), c.end());
            t.numsetsingleton.push_back(static_cast<int>(s.singletons.size()));
            t.setsingletonarray.insert(t.setsingletonarray.end(), s.singletons.begin(), s.singletons.end());
        } else if (s.from == "equal") {
            require_known(s.equal);
            iscn = iecn = base::setequalityint;
            isin = s.equal;
            elst = "=";
            szub = derived_bound(bound_of(s.equal));
        } else if (s.from == "product") {
            require_known(s.factors[0]);
            require_known(s.factors[1]);
            iscn = iecn = base::setproductint;
            isin = s.factors[0];
            iein = s.factors[1];
            elst = "p";
            szub = derived_bound(bound_of(isin) * bound_of(iein));
        } else if (s.from == "ranked") {
            require_known(s.ranks);
            iscn = iecn = base::setrankedint;
            isin = s.ranks;
            iein = s.rankcoef != 0 ? s.rankcoef : -s.rankvar;  // a variable by minus its number
            stem = std::string(1, s.order);
            elst = "R";
            szub = derived_bound(bound_of(s.ranks));
        } else if (s.from == "range") {
            // The periods first to last; a coefficient added to either makes
            // the size a run-time value, otherwise it is fixed.
            elst = "i";
            isin = s.first;
            iein = s.last;
            iscn = s.firstcoef;
            iecn = s.lastcoef;
            if (s.firstcoef == 0 && s.lastcoef == 0) {
                szst = "f";
                szub = derived_bound(std::max(0LL, static_cast<long long>(s.last) - s.first + 1));
            }
        }
        if (s.from != "expression") {
            t.ntermssetexp.push_back(0);
            t.numsetsingleton.push_back(0);
        }
        if (szcn != 0) szst = "c";
        t.stszub.push_back(szub);
        t.stadd.push_back(add);
        t.stszcn.push_back(szcn);
        t.stelfn.push_back(elfn);
        t.stiscn.push_back(iscn);
        t.stiecn.push_back(iecn);
        t.stisin.push_back(isin);
        t.stiein.push_back(iein);
        t.stelst.push_back(elst);
        t.stszst.emplace_back(szst);
        t.stistm.push_back(stem);
    }
}

// A relation verified by element names needs the names of both sets.
void check_subset_names(const ModelDescription& d, const AuxTables& t) {
    for (const DescSubset& r : d.subsets) {
        if (r.kind != 'e') continue;
        for (int set : {r.small, r.big}) {
            if (t.stelst.at(static_cast<std::size_t>(set) - 1) == "u") {
                throw AuxWriteError("subset " + std::to_string(r.number) + " of kind e names set " +
                                    d.sets[static_cast<std::size_t>(set) - 1].name + ", whose elements are not known");
            }
        }
    }
}

// Variables; condensed ones are numbered in variable order.
void tabulate_variables(const ModelDescription& d, AuxTables& t) {
    for (const DescVar& v : d.vars) {
        if (!v.args_known) note_gap(t, "variable " + v.name + ": argument sets not recorded");
        char stat = v.stat;
        if (stat == '?') {
            note_gap(t, "variable " + v.name + ": status not recorded");
            stat = 'o';
        }
        t.vcstat.push_back(stat);
        t.vcnind.push_back(static_cast<int>(v.args.size()));
        t.vcstn.insert(t.vcstn.end(), v.args.begin(), v.args.end());
        std::vector<int> coefs = v.coefs;
        if (!v.coefs_given && v.levels > 0) coefs = {v.levels};
        t.ncsmvc.push_back(static_cast<int>(coefs.size()));
        t.csmvc.insert(t.csmvc.end(), coefs.begin(), coefs.end());
        if (stat == 'c') {
            ++t.numcvc;
            t.xcvcsn += static_cast<int>(v.args.size());
            t.cvcno_of.push_back(t.numcvc);
        } else {
            t.cvcno_of.push_back(0);
        }
        // The backsolved list holds the condensed variables as well as the
        // backsolved ones, in variable order.
        if (stat == 'c' || stat == 'b') {
            ++t.numbvc;
            t.xbvcsn += static_cast<int>(v.args.size());
        }
    }
}

// Equations; condensed ones are numbered in equation order.
void tabulate_equations(const ModelDescription& d, AuxTables& t) {
    for (const DescEquation& e : d.equations) {
        if (!e.args_known) note_gap(t, "equation " + e.name + ": argument sets not recorded");
        char stat = e.stat;
        if (stat == '?') {
            note_gap(t, "equation " + e.name + ": status not recorded");
            stat = 'e';
        }
        t.eqstat.push_back(stat);
        t.eqnind.push_back(static_cast<int>(e.args.size()));
        t.eqstn.insert(t.eqstn.end(), e.args.begin(), e.args.end());
        t.ceqno_of.push_back(stat == 'c' ? ++t.numceq : 0);
    }
}

// Occurrence information, equation after equation.
void tabulate_occurrences(const ModelDescription& d, AuxTables& t) {
    std::map<int, const DescOccurs*> occurs_of;
    for (const DescOccurs& o : d.occurs) occurs_of[o.equation] = &o;
    for (const DescEquation& e : d.equations) {
        auto it = occurs_of.find(e.number);
        const DescOccurs* o = it != occurs_of.end() ? it->second : nullptr;
        t.eqnsubmat.push_back(o ? static_cast<int>(o->vars.size()) : 0);
        if (o == nullptr) continue;
        const int neqall = static_cast<int>(e.args.size());
        for (std::size_t item = 0; item < o->vars.size(); ++item) {
            const int v = o->vars[item];
            const std::vector<int>& at = o->at[item];
            const int nocc = std::max<int>(1, static_cast<int>(at.size()));
            t.eqoccinfo.push_back(v);
            t.eqoccinfo.push_back(nocc);
            t.eqoccinfo.push_back(static_cast<int>(t.vcoccinfo.size()) + 1);
            const DescVar& var = d.vars[v - 1];
            for (int j = 0; j < nocc; ++j) {
                const int fixed = at.empty() ? -1 : fixed_argument(d, v, at[j]);
                for (std::size_t k = 0; k < var.args.size(); ++k) {
                    if (static_cast<int>(k) == fixed) {
                        // An argument at one element: no ALL index, the one-element set.
                        t.vcoccinfo.push_back(neqall + 1);
                        t.vcoccsinfo.push_back(at[j]);
                        continue;
                    }
                    auto pos = std::find(e.args.begin(), e.args.end(), var.args[k]);
                    t.vcoccinfo.push_back(static_cast<int>(pos - e.args.begin()) + 1);
                    t.vcoccsinfo.push_back(var.args[k]);
                }
            }
        }
    }
}

// Updates: the coefficient of each and the coefficients and variables it uses.
void tabulate_updates(const ModelDescription& d, AuxTables& t) {
    for (const DescUpdate& u : d.updates) {
        t.udlscn.push_back(u.coef);
        t.udncvi.push_back(static_cast<int>(u.uses.size()));
        t.udcvip.push_back(static_cast<int>(t.udcvi.size()) + 1);
        t.udcvi.insert(t.udcvi.end(), u.uses.begin(), u.uses.end());
    }
}

// Stored submatrices; one whose entries are not recorded is a placeholder.
void tabulate_submatrices(const ModelDescription& d, AuxTables& t) {
    for (const DescSubmatrix& s : d.submatrices) {
        SubmatrixRecord r;
        r.eqno = s.equation;
        const DescEquation& e = d.equations[s.equation - 1];
        r.ceqno = t.ceqno_of[s.equation - 1];
        const std::string where = "stored submatrix " + std::to_string(s.order) + " of " + s.driver;
        if (s.entry.empty()) {
            // Placeholder: the constant 0 at element 1 of each variable argument.
            note_gap(t, where + ": entries not recorded");
            r.vnum = s.variable != 0 ? s.variable : 1;
            r.type = "rc";
            r.constant = "0";
            r.allsn = e.args;
            r.neqall = static_cast<int>(e.args.size());
            r.vipos.assign(d.vars[r.vnum - 1].args.size(), -1);
        } else {
            r.vnum = s.variable;
            r.type = s.entry;
            r.sign = s.sign;
            r.csno = s.coef;
            r.constant = s.constant;
            r.allsn = e.args;
            r.allsn.insert(r.allsn.end(), s.further.begin(), s.further.end());
            r.neqall = static_cast<int>(e.args.size());
            r.nxvall = static_cast<int>(s.further.size());
            r.vipos = s.vipos;
            r.cipos = s.cipos;
        }
        if (r.neqall > 4) throw AuxWriteError(where + ": its equation has more than 4 sets");
        r.cvcno = t.cvcno_of[r.vnum - 1];
        if (r.ceqno == 0 || r.cvcno == 0) note_gap(t, where + ": its equation or variable is not in the condensed system");
        t.submatrices.push_back(std::move(r));
    }
}

// Every count and column of both files, table after table.
AuxTables build_tables(const ModelDescription& d) {
    AuxTables t;
    const std::map<int, int> loop_record_of = tabulate_loops(d, t);
    tabulate_statements(d, loop_record_of, t);
    tabulate_formulas(d, t);
    tabulate_coefficients(d, t);
    tabulate_sets(d, t);
    check_subset_names(d, t);
    tabulate_variables(d, t);
    tabulate_equations(d, t);
    tabulate_occurrences(d, t);
    tabulate_updates(d, t);
    tabulate_submatrices(d, t);
    return t;
}

// ---- AXS -----------------------------------------------------------------

// Payload of one record, built field by field.
class Payload {
public:
    Payload& text(std::string_view s, std::size_t n) {
        bytes_ += pad(s, n);
        return *this;
    }
    Payload& i4(std::int32_t v) {
        char b[4];
        std::memcpy(b, &v, 4);  // the build targets little-endian machines only
        bytes_.append(b, 4);
        return *this;
    }
    Payload& l4(bool v) { return i4(v ? 1 : 0); }
    Payload& ints(const std::vector<int>& v) {
        for (int x : v) i4(x);
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// The unit of a file being written, handed back on every path.
class WriteUnit {
public:
    WriteUnit() {
        std::string errmes;
        files::zvunit("new", unit_, errmes);
    }
    ~WriteUnit() {
        std::string errmes;
        files::unit_inquiry info;
        if (files::inquire_unit(unit_, info) == files::io_ok && info.opened) files::close_unit(unit_);
        files::zvunit("end", unit_, errmes);
    }
    WriteUnit(const WriteUnit&) = delete;
    WriteUnit& operator=(const WriteUnit&) = delete;
    int unit() const { return unit_; }

private:
    int unit_ = 0;
};

void check_io(int status, const std::string& path, const char* what) {
    if (status != files::io_ok) {
        throw AuxWriteError(std::string("cannot ") + what + " " + path + ": " + files::last_io_message());
    }
}

}  // namespace

void write_axs(const ModelDescription& d, const std::string& path, const AuxIdentity& id, AuxReport* report) {
    const AuxTables t = build_tables(d);
    if (report) report->gaps = t.gaps;

    WriteUnit wu;
    files::open_request rq;
    rq.name = path;
    rq.status = files::open_status::replace;
    rq.access = files::access_kind::sequential;
    rq.form = files::form_kind::unformatted;
    rq.action = files::open_action::write;
    check_io(files::open_unit(wu.unit(), rq), path, "create");
    auto put = [&](const Payload& p) { check_io(files::write_record(wu.unit(), files::as_bytes(p.bytes())), path, "write"); };
    auto tag = [&](std::string_view name) { put(Payload().text(name, 4)); };
    auto data = [] { return Payload().text("", 4); };
    auto count = [](const auto& v) { return static_cast<std::int32_t>(v.size()); };

    const bool pgdoeq = !d.equations.empty();
    const bool pgdsim = pgdoeq && !d.vars.empty();
    // anyinu: some data are set by a FORMULA(INITIAL) of the simulation part.
    // Such values are computed at the first step only and carried forward as
    // updated data; without any, the run has nothing to save for "SUI".
    bool anyinu = false;
    for (const DescStatement& s : d.statements) {
        if (s.kind != "fm" || s.postsim == 'y') continue;
        const auto f = d.formulas.find(s.tbn);
        anyinu = anyinu || (f != d.formulas.end() && f->second.init == 'y');
    }

    // allexs: the model allows a Command file to add statements to it for one
    // run ("fact extra-statements" in the description).
    const auto extras_fact = d.facts.find("extra-statements");
    if (extras_fact != d.facts.end() && !extras_fact->second.empty()) {
        throw AuxWriteError("fact extra-statements takes no values");
    }
    const bool allexs = extras_fact != d.facts.end();

    tag("XSVN");
    put(data().i4(id.layout_version));
    tag("BENF");
    put(data().i4(t.numcvc).i4(t.xcvcsn).i4(t.numbvc).i4(t.xbvcsn));
    put(data().i4(count(t.igtp)).i4(count(t.csrig)).i4(count(t.csmvc)));
    put(data().i4(count(t.innam)));
    put(data().i4(count(t.fm)));
    put(data().i4(count(t.eqoccinfo)).i4(count(t.vcoccinfo)));
    tag("GSEN");
    {
        Payload p = data();
        for (int k = 0; k < 9; ++k) p.i4(0);
        put(p);
    }
    tag("BPNF");
    // pgdods pgdoeq pgdoud skpsmd pgdsim pgdost lowmem pgdowr ndewk extuf
    // extif anyinu ucshm pcshm oldtx pgdoas allexs
    put(data()
            .l4(!d.displays.empty())
            .l4(pgdoeq)
            .l4(!d.updates.empty())
            .l4(true)
            .l4(pgdsim)
            .l4(false)
            .l4(false)
            .l4(!d.writes.empty())
            .l4(false)
            .l4(false)
            .l4(false)
            .l4(anyinu)
            .l4(false)
            .l4(true)
            .l4(false)
            .l4(false)
            .l4(allexs));
    put(data()
            .i4(count(d.coefs))
            .i4(count(d.vars))
            .i4(count(d.equations))
            .i4(count(d.files))
            .i4(count(d.sets))
            .i4(count(d.subsets))
            .i4(count(d.reads))
            .i4(count(d.writes))
            .i4(count(d.displays))
            .i4(count(t.vcstn))
            .i4(count(t.eqstn))
            .i4(count(t.csstn))
            .i4(0)
            .i4(count(d.transfers))
            .i4(count(d.complementarities)));
    put(data().i4(count(d.equations)).i4(count(d.displays)).i4(count(d.writes)).i4(t.numceq).i4(count(t.eqstn)));
    put(data().text("", model_tables::axs_inffil_length));
    put(data().text(id.stamp, model_tables::axs_datexs_length));

    tag("BCBC");
    for (std::size_t i = 0; i < t.igtp.size(); ++i) {
        put(Payload().text("IGST", 4).text(t.igtp[i], 2).i4(static_cast<int>(i) + 1).text(std::string(1, t.loop_letter[i]), 1));
    }
    tag("BEQS");
    for (const SubmatrixRecord& r : t.submatrices) {
        put(data().text("sf", 2));
        put(data().i4(r.eqno).i4(r.vnum).text(r.type, 2).i4(r.csno));
        Payload desc = data();
        desc.text(std::string(1, r.sign), 1).text(r.type, 2);
        if (r.type == "rc") {
            desc.i4(static_cast<int>(r.constant.size())).text(r.constant, 20);
        } else {
            desc.i4(0);
        }
        desc.i4(r.eqno).i4(r.neqall).i4(r.nxvall).i4(r.neqall + r.nxvall).ints(r.allsn);
        desc.i4(r.vnum).ints(r.vipos).i4(r.type == "cf" ? r.csno : 0).i4(r.ceqno).i4(r.cvcno);
        put(desc);
        if (r.type == "cf") put(data().ints(r.cipos));
    }
    tag("BBSL");
    tag("BUPD");
    check_io(files::close_unit(wu.unit()), path, "close");
}

// ---- AXT -----------------------------------------------------------------

namespace {

// Headers of one new Header Array file on a unit.
class HeaderFile {
public:
    HeaderFile(const std::string& path) : path_(path) {
        files::open_request rq;
        rq.name = path;
        rq.status = files::open_status::replace;
        rq.access = files::access_kind::stream;
        rq.form = files::form_kind::unformatted;
        check_io(files::open_unit(wu_.unit(), rq), path, "create");
        headers::ensure_har_file_index(wu_.unit());
    }
    ~HeaderFile() { headers::remove_har_file_index(wu_.unit()); }
    HeaderFile(const HeaderFile&) = delete;
    HeaderFile& operator=(const HeaderFile&) = delete;

    // A list of strings, each cut or blank-padded to len.
    void strings(std::string_view h, const std::vector<std::string>& v, int len, std::string_view lname = "") {
        std::string chars;
        for (const std::string& s : v) chars += pad(s, static_cast<std::size_t>(len));
        if (chars.empty()) chars.assign(static_cast<std::size_t>(len), ' ');  // room for a header of no strings
        headers::fixed_strings arr{std::span<char>(chars.data(), chars.size()), len};
        std::string errmes;
        const auto n = static_cast<std::int32_t>(v.size());
        headers::putcv(wu_.unit(), h, arr, std::max<std::int32_t>(n, 1), 1, n, len, lname, errmes);
    }
    void letters(std::string_view h, const std::vector<char>& v) {
        std::vector<std::string> s;
        for (char c : v) s.emplace_back(1, c);
        strings(h, s, 1);
    }
    // A column of integers.
    void ints(std::string_view h, const std::vector<int>& v, std::string_view lname = "") {
        matrix(h, v, static_cast<std::int32_t>(v.size()), 1, lname);
    }
    // A rows x cols integer matrix, column-major.
    void matrix(std::string_view h, const std::vector<int>& v, std::int32_t rows, std::int32_t cols,
                std::string_view lname = "") {
        std::vector<std::int32_t> a(v.begin(), v.end());
        const std::int32_t rdim = std::max<std::int32_t>(rows, 1), cdim = std::max<std::int32_t>(cols, 1);
        a.resize(static_cast<std::size_t>(rdim) * static_cast<std::size_t>(cdim), 0);  // room for no values
        std::string errmes;
        headers::putim(wu_.unit(), h, a, rdim, cdim, rows, cols, lname, errmes);
    }
    void close() {
        headers::remove_har_file_index(wu_.unit());
        check_io(files::close_unit(wu_.unit()), path_, "close");
    }

private:
    WriteUnit wu_;
    std::string path_;
};

template <class T, class F>
auto column_of(const std::vector<T>& v, F f) {
    std::vector<decltype(f(v.front()))> out;
    for (const T& x : v) out.push_back(f(x));
    return out;
}

// The required ranges of the coefficients: one character list holding every
// coefficient's conditions one after the other, and per coefficient 0 for no
// range, else the 1-based start of its conditions, negated when there are two.
struct RequiredRanges {
    std::vector<int> starts;
    std::vector<char> texts;
};

RequiredRanges required_ranges(const ModelDescription& d) {
    RequiredRanges r;
    for (const DescCoef& c : d.coefs) {
        if (c.range.empty()) {
            r.starts.push_back(0);
            continue;
        }
        // The bounds hold neither L nor G, so each of these letters opens a condition.
        const auto conditions =
            std::count_if(c.range.begin(), c.range.end(), [](char ch) { return ch == 'L' || ch == 'G'; });
        const int start = static_cast<int>(r.texts.size()) + 1;
        r.starts.push_back(conditions == 2 ? -start : start);
        r.texts.insert(r.texts.end(), c.range.begin(), c.range.end());
    }
    return r;
}

// The length of a table as the headers count it.
template <class Table>
int axt_count(const Table& v) {
    return static_cast<int>(v.size());
}

// An identity value given in the description, or nullptr.
const std::vector<std::string>* identity_given(const ModelDescription& d, const char* tag) {
    auto it = d.identity.find(tag);
    return it == d.identity.end() ? nullptr : &it->second;
}

// The identity values the description chooses: the bytes per coefficient
// value and the model source and stored-input file names.
struct AxtIdentityChoices {
    int copr = 4;
    std::vector<std::string> tsfn;
};

// Identity values given in the description must be the program's own.
AxtIdentityChoices check_axt_identity(const ModelDescription& d, const model::model_identity& program_identity) {
    const AuxIdentity program(program_identity);
    auto must_equal = [&](const char* tag, const std::vector<std::string>& expected) {
        const auto* v = identity_given(d, tag);
        if (v && *v != expected) {
            throw AuxWriteError(std::string("identity ") + tag + " of the description differs from the program's");
        }
    };
    must_equal("XXPR", {std::to_string(program.program_version), std::to_string(program.release)});
    must_equal("XXCP", {program.compiler});
    must_equal("DTXT", {program.stamp});
    must_equal("90CD", {program.code90});
    const auto* xsvn = identity_given(d, "XSVN");
    if (xsvn && *xsvn != std::vector<std::string>{std::to_string(program.layout_version)}) {
        throw AuxWriteError("identity XSVN of the description differs from the program's");
    }
    int copr = 4;
    if (const auto* v = identity_given(d, "COPR")) {
        if (v->size() != 1 || ((*v)[0] != "4" && (*v)[0] != "8")) throw AuxWriteError("identity COPR must be 4 or 8");
        copr = std::stoi((*v)[0]);
    }
    std::vector<std::string> tsfn = {"", ""};
    if (const auto* v = identity_given(d, "TSFN")) {
        if (v->size() > 2) throw AuxWriteError("identity TSFN takes at most two names");
        for (std::size_t k = 0; k < v->size(); ++k) tsfn[k] = (*v)[k];
    }
    return {copr, tsfn};
}

// The identity of the program that the file is for.
void write_identity_headers(const AuxIdentity& id, const AxtIdentityChoices& choices, HeaderFile& f) {
    f.matrix("XXPR", {id.program_version, id.release}, 2, 1, "Program version and release");
    f.strings("XXCP", {id.compiler}, 6, "Compiler");
    f.strings("DTXT", {id.stamp}, 40, "Creation time and date");
    f.strings("90CD", {id.code90}, 1, "Code form");
    f.strings("TSFN", choices.tsfn, 256, "Model source and stored-input file names");
}

// Headers the run driver reads itself.
void write_run_headers(const ModelDescription& d, const AuxTables& t, const RequiredRanges& ranges,
                       const AxtIdentityChoices& choices, HeaderFile& f) {
    f.ints("COPR", {choices.copr}, "Bytes per coefficient value");
    const int numst = axt_count(d.sets), numss = axt_count(d.subsets), numcs = axt_count(d.coefs),
              numfl = axt_count(d.files), numrd = axt_count(d.reads), numwr = axt_count(d.writes),
              numds = axt_count(d.displays), numtr = axt_count(d.transfers), numfm = axt_count(t.fm),
              numud = axt_count(d.updates), numig = axt_count(t.igtp), numvc = axt_count(d.vars),
              numeq = axt_count(d.equations);
    f.ints("TPCR", {static_cast<int>(ranges.texts.size())}, "Length of the value-range texts");
    f.ints("PGCN", {numst, numss, numcs, numvc, numeq, numfl, numrd, numwr, numds, numfm, numud, numtr, numig},
           "Program counts");
    std::vector<char> udtp;
    for (const DescUpdate& u : d.updates) udtp.push_back(u.kind);
    f.letters("UDTP", udtp);
    f.ints("UDLC", t.udlscn);
    f.ints("UDNC", t.udncvi);
    f.ints("UDCP", t.udcvip);
    f.ints("UDCV", t.udcvi);
}

// Statements: kind, place, coefficients read, post-simulation flag and table entry.
void write_statement_headers(const AuxTables& t, HeaderFile& f) {
    f.strings("IGTP", t.igtp, 2);
    f.ints("IGLN", t.iglno);
    f.ints("IGCN", t.igcno);
    f.ints("NCSR", t.ncsrig);
    f.ints("CSRI", t.csrig);
    f.strings("IGPS", t.igps, 1);
    f.ints("IGTN", t.igtbn);
}

// Formulas: RAS, initial values and their files, type and random use.
void write_formula_headers(const AuxTables& t, HeaderFile& f) {
    f.letters("FMHR", column_of(t.fm, [](const DescFormula& x) { return x.ras; }));
    f.ints("FSLM", std::vector<int>(t.fm.size(), 0));
    f.ints("FMLM", {});
    f.letters("FMIN", column_of(t.fm, [](const DescFormula& x) { return x.init; }));
    f.ints("FMLC", t.fmlscn);
    f.letters("FMTP", column_of(t.fm, [](const DescFormula& x) { return x.type; }));
    f.letters("FMRA", column_of(t.fm, [](const DescFormula& x) { return x.random; }));
    f.letters("FMIU", column_of(t.fm, [](const DescFormula& x) { return x.initfile != 0 ? 'y' : 'n'; }));
    f.ints("FMIF", column_of(t.fm, [](const DescFormula& x) { return x.initfile; }));
    f.strings("FMIH", column_of(t.fm, [](const DescFormula& x) { return x.initheader; }), 4);
    f.strings("FMIL", column_of(t.fm, [](const DescFormula& x) { return x.initlongname; }), 70);
}

// Loops and index names.
void write_loop_headers(const AuxTables& t, HeaderFile& f) {
    f.ints("NMLP", {axt_count(t.loops)});
    f.ints("LPIG", column_of(t.loops, [](const LoopRecord& x) { return x.igno; }));
    f.ints("LPIN", column_of(t.loops, [](const LoopRecord& x) { return x.index; }));
    f.ints("LPSN", column_of(t.loops, [](const LoopRecord& x) { return x.set; }));
    f.ints("LPMI", column_of(t.loops, [](const LoopRecord& x) { return x.matching; }));
    f.letters("LPBE", column_of(t.loops, [](const LoopRecord& x) { return x.be; }));
    f.strings("LPNM", column_of(t.loops, [](const LoopRecord& x) { return x.name; }), 32);
    f.ints("LPLV", column_of(t.loops, [](const LoopRecord& x) { return x.level; }));
    f.strings("INNM", t.innam, 12);
}

// Coefficients: names, argument sets, types, updates, set mappings and required ranges.
void write_coefficient_headers(const ModelDescription& d, const AuxTables& t, const RequiredRanges& ranges,
                               HeaderFile& f) {
    std::set<int> used_by_updates;
    for (const DescUpdate& u : d.updates) {
        used_by_updates.insert(u.coef);
        for (int k : u.uses) {
            if (k > 0) used_by_updates.insert(k);
        }
    }
    f.strings("CSNM", column_of(d.coefs, [](const DescCoef& c) { return c.name; }), 12);
    f.ints("CNIN", t.csnind);
    f.ints("CSTN", t.csstn);
    f.letters("CSOW", std::vector<char>(d.coefs.size(), 'n'));
    f.letters("CSSM", std::vector<char>(d.coefs.size(), 'y'));
    f.letters("CSTP", column_of(d.coefs, [](const DescCoef& c) { return c.type; }));
    f.letters("CSAS", column_of(d.coefs, [](const DescCoef& c) { return c.assigned; }));
    f.letters("CSVT", column_of(d.coefs, [](const DescCoef& c) { return c.vpq; }));
    f.ints("CSCL", std::vector<int>(d.coefs.size(), 0));
    f.letters("CSNU", column_of(d.coefs, [&](const DescCoef& c) {
                  return (c.updated == 'y' || used_by_updates.count(c.number)) ? 'y' : 'n';
              }));
    f.ints("CSMD", column_of(d.coefs, [](const DescCoef& c) { return c.domain; }));
    f.ints("CSMC", column_of(d.coefs, [](const DescCoef& c) { return c.codomain; }));
    f.letters("CSIU", column_of(d.coefs, [](const DescCoef& c) { return c.updated; }));
    // A levels coefficient records the variable whose levels values it holds
    // (the first that names it with levels=); 0 for every other one.
    {
        std::vector<int> csdi(d.coefs.size(), 0);
        for (const DescVar& v : d.vars) {
            if (v.levels > 0 && static_cast<std::size_t>(v.levels) <= csdi.size() && csdi[v.levels - 1] == 0) {
                csdi[v.levels - 1] = v.number;
            }
        }
        f.ints("CSDI", csdi);
    }
    f.strings("CSLB", column_of(d.coefs, [](const DescCoef& c) { return c.label; }), 80);
    f.ints("CSRP", ranges.starts);
    f.letters("CSRT", ranges.texts);
    f.ints("NUCS", {t.numucs});
    f.letters("CSPI", column_of(d.coefs, [](const DescCoef& c) { return c.postsim; }));
    // A set mapping's kind: "o" declared ONTO, "?" not; other coefficients blank.
    f.strings("CSMT", column_of(d.coefs, [](const DescCoef& c) {
                  return std::string(c.domain == 0 ? "  " : c.onto == 'y' ? "o " : "? ");
              }), 2);
    f.letters("CSRC", column_of(d.coefs, [](const DescCoef& c) { return c.rangetest; }));
}

// Sets, their element names and, when a set is a set expression, the
// four set-expression headers.
void write_set_headers(const ModelDescription& d, const AuxTables& t, HeaderFile& f) {
    f.strings("STNM", column_of(d.sets, [](const DescSet& s) { return s.name; }), 12);
    f.ints("SZUB", t.stszub);
    f.ints("ELAD", t.stadd);
    f.strings("STLB", column_of(d.sets, [](const DescSet& s) { return s.label; }), 80);
    f.strings("STEH", column_of(d.sets, [](const DescSet& s) { return s.header; }), 4);
    f.ints("STEF", t.stelfn);
    f.strings("ELST", t.stelst, 1);
    f.letters("STTP", column_of(d.sets, [](const DescSet& s) { return s.type; }));
    f.ints("STIS", t.stiscn);
    f.ints("STIE", t.stiecn);
    f.ints("STSI", t.stisin);
    f.ints("STEI", t.stiein);
    f.strings("STTM", t.stistm, 6);
    f.ints("STZC", t.stszcn);
    f.strings("STZS", t.stszst, 1);
    f.letters("STPS", column_of(d.sets, [](const DescSet& s) { return s.postsim; }));
    f.strings("STEL", t.stel, 12, "Element names of the fixed sets");
    f.strings("LSTL", t.lstel, 40, "Long element names of the fixed sets");
    if (!t.setexparray.empty()) {
        f.ints("NTSE", t.ntermssetexp, "NTermsSetExp");
        f.ints("SXPA", t.setexparray, "SetExpArray");
        f.ints("NSSG", t.numsetsingleton, "NumSetSingleton");
        f.strings("SSGA", t.setsingletonarray, 12, "SetSingletonArray");
    }
}

// Subsets: the small and big set, the file and header read, the kind.
void write_subset_headers(const ModelDescription& d, HeaderFile& f) {
    f.ints("SSLS", column_of(d.subsets, [](const DescSubset& s) { return s.small; }));
    f.ints("SSBS", column_of(d.subsets, [](const DescSubset& s) { return s.big; }));
    f.ints("SSEF", column_of(d.subsets, [](const DescSubset& s) { return s.file; }));
    f.strings("SSEH", column_of(d.subsets, [](const DescSubset& s) { return s.header; }), 4);
    f.letters("SSPS", column_of(d.subsets, [](const DescSubset& s) { return s.postsim; }));
    f.letters("SSTP", column_of(d.subsets, [](const DescSubset& s) { return s.kind; }));
}

// Logical files; FLUS has one entry more than there are files.
void write_file_headers(const ModelDescription& d, HeaderFile& f) {
    f.letters("FLSM", std::vector<char>(d.files.size(), 'y'));
    f.strings("FLTP", column_of(d.files, [](const DescFile& x) { return x.origin; }), 3);
    f.letters("FLST", column_of(d.files, [](const DescFile& x) { return x.actual.empty() ? 'u' : 'a'; }));
    f.letters("FLFM", column_of(d.files, [](const DescFile& x) { return x.form; }));
    f.strings("FLLN", column_of(d.files, [](const DescFile& x) { return x.name; }), 20);
    f.strings("FLAN", column_of(d.files, [](const DescFile& x) { return x.actual; }), 40);
    // A new text file without an order given is written in rows.
    f.strings("FLTO", column_of(d.files, [](const DescFile& x) {
                  if (!x.order.empty()) return x.order;
                  return std::string(x.origin == "new" && x.form == 't' ? "row" : "   ");
              }), 3);
    f.letters("FLSP", column_of(d.files, [](const DescFile& x) { return x.separator; }));
    std::vector<char> flus = column_of(d.files, [](const DescFile& x) { return x.updated; });
    flus.push_back('n');
    f.letters("FLUS", flus);
}

// Reads, transfers, writes and displays. Argument i of statement r holds
// a set number, the set written over, or minus the number of an element
// fixed there, with the set it counts in beside it (the ...EI matrix). A
// statement without a selection runs over the whole declared sets of its
// coefficient or variable; a write of a set has no arguments.
void write_statement_argument_headers(const ModelDescription& d, HeaderFile& f) {
    const int numrd = axt_count(d.reads), numwr = axt_count(d.writes), numds = axt_count(d.displays);
    struct argument_codes {
        std::vector<int> sets, elements;
    };
    const auto arguments = [&d](const auto& statements, auto is_var) {
        const std::size_t rows = statements.size();
        argument_codes codes{std::vector<int>(rows * 7, 0), std::vector<int>(rows * 7, 0)};
        for (std::size_t r = 0; r < rows; ++r) {
            const auto& x = statements[r];
            if (x.coef == 0) continue;
            const std::vector<int>& args = is_var(x) ? d.vars[x.coef - 1].args : d.coefs[x.coef - 1].args;
            for (std::size_t i = 0; i < args.size() && i < 7; ++i) {
                const std::size_t at = i * rows + r;
                if (x.args.empty()) {
                    codes.sets[at] = args[i];
                } else if (x.args[i].element.empty()) {
                    codes.sets[at] = x.args[i].set;
                } else {
                    codes.sets[at] = -x.args[i].element_number;
                    codes.elements[at] = x.args[i].set;
                }
            }
        }
        return codes;
    };
    const auto whole_sets = [&d](const std::vector<DescRead>& reads) {
        const std::size_t rows = reads.size();
        std::vector<int> codes(rows * 7, 0);
        for (std::size_t r = 0; r < rows; ++r) {
            const std::vector<int>& args = d.coefs[reads[r].coef - 1].args;
            for (std::size_t i = 0; i < args.size() && i < 7; ++i) codes[i * rows + r] = args[i];
        }
        return codes;
    };
    const std::vector<int> no_args7_rd(static_cast<std::size_t>(numrd) * 7, 0);
    f.ints("RDFN", column_of(d.reads, [](const DescRead& x) { return x.file; }));
    f.matrix("RDAG", whole_sets(d.reads), numrd, 7);
    f.matrix("RDEI", no_args7_rd, numrd, 7);
    // Every read of the description is a READ statement of the model, which
    // the passes carry out ("n" marks only entries the compiler adds itself).
    f.letters("RDIN", std::vector<char>(d.reads.size(), 'y'));
    f.strings("RDHD", column_of(d.reads, [](const DescRead& x) { return x.header; }), 4);
    f.letters("RDTP", column_of(d.reads, [](const DescRead& x) { return x.byelements ? 'e' : 'c'; }));
    f.strings("RDLN", column_of(d.reads, [](const DescRead& x) { return x.longname; }), 70);
    f.letters("RDIH", column_of(d.reads, [](const DescRead& x) { return x.ifexists; }));
    f.ints("TRF1", column_of(d.transfers, [](const DescTransfer& x) { return x.from; }));
    f.ints("TRF2", column_of(d.transfers, [](const DescTransfer& x) { return x.to; }));
    f.strings("TRHD", column_of(d.transfers, [](const DescTransfer& x) { return x.header; }), 4);
    f.letters("TRIH", column_of(d.transfers, [](const DescTransfer& x) { return x.ifexists; }));
    const argument_codes wrargs = arguments(d.writes, [](const DescWrite& x) { return x.var; });
    const argument_codes dsargs = arguments(d.displays, [](const DescDisplay& x) { return x.var; });
    f.ints("WRFN", column_of(d.writes, [](const DescWrite& x) { return x.file; }));
    f.strings("WRHD", column_of(d.writes, [](const DescWrite& x) { return x.header; }), 4);
    // c coefficient, v variable, s set, T table.
    f.letters("WRVL", column_of(d.writes, [](const DescWrite& x) {
                  return x.table != 'n' ? 'T' : x.set != 0 ? 's' : x.var ? 'v' : 'c';
              }));
    f.strings("WRLN", column_of(d.writes, [](const DescWrite& x) { return x.longname; }), 70);
    f.strings("WRLB", column_of(d.writes, [](const DescWrite& x) { return x.label; }), 80);
    f.matrix("WRAG", wrargs.sets, numwr, 7);
    f.matrix("WREI", wrargs.elements, numwr, 7);
    // A set is written under minus its number.
    f.ints("WRCN", column_of(d.writes, [](const DescWrite& x) { return x.set != 0 ? -x.set : x.coef; }));
    f.letters("WRTB", column_of(d.writes, [](const DescWrite& x) { return x.table; }));
    f.ints("WRTN", column_of(d.writes, [](const DescWrite& x) { return static_cast<int>(x.columns.size()); }));
    std::vector<int> wrcv;
    for (const DescWrite& x : d.writes) wrcv.insert(wrcv.end(), x.columns.begin(), x.columns.end());
    f.ints("WRCV", wrcv);
    f.letters("WRVR", column_of(d.writes, [](const DescWrite& x) { return x.var ? 'y' : 'n'; }));
    f.letters("WRTP", column_of(d.writes, [](const DescWrite& x) { return x.set != 0 ? 's' : 'n'; }));
    // A set mapping is written as element numbers (i) or names (c); blank:
    // not a set mapping.
    f.letters("WRMT", column_of(d.writes, [&d](const DescWrite& x) {
                  if (x.set != 0 || x.var || x.table != 'n' || d.coefs[x.coef - 1].domain == 0) return ' ';
                  return x.byelements ? 'c' : 'i';
              }));
    f.strings("DSLB", column_of(d.displays, [](const DescDisplay& x) { return x.label; }), 80);
    f.matrix("DSAG", dsargs.sets, numds, 7);
    f.matrix("DSEI", dsargs.elements, numds, 7);
    f.ints("DSCN", column_of(d.displays, [](const DescDisplay& x) { return x.var ? -x.coef : x.coef; }));
}

// Mapping functions and the switches read after the tables.
void write_mapping_headers(const ModelDescription& d, const AuxTables& t, HeaderFile& f) {
    f.ints("NOMF", {axt_count(d.mapfns)});
    f.ints("MFDM", column_of(d.mapfns, [](const DescMapfn& x) { return x.domain; }));
    f.ints("MFCD", column_of(d.mapfns, [](const DescMapfn& x) { return x.codomain; }));
    f.letters("MFGT", column_of(d.mapfns, [](const DescMapfn& x) { return x.needed; }));
    f.letters("CITS", {'n'});
    f.letters("SVFM", {'n'});
    int maxdim = 1;
    for (int k : t.csnind) maxdim = std::max(maxdim, k);
    for (int k : t.vcnind) maxdim = std::max(maxdim, k);
    f.ints("MXDP", {maxdim});
}

// Variables: names, argument sets, status, levels coefficients and change types.
void write_variable_headers(const ModelDescription& d, const AuxTables& t, HeaderFile& f) {
    f.strings("VCNM", column_of(d.vars, [](const DescVar& v) { return v.name; }), 15);
    f.letters("VCST", t.vcstat);
    f.ints("VNIN", t.vcnind);
    f.ints("VSTN", t.vcstn);
    f.letters("VCPG", std::vector<char>(d.vars.size(), 'y'));
    f.strings("VCLB", column_of(d.vars, [](const DescVar& v) { return v.label; }), 80);
    f.ints("NCSV", t.ncsmvc);
    f.ints("CSMV", t.csmvc);
    f.ints("VCLV", column_of(d.vars, [](const DescVar& v) { return v.levels; }));
    f.strings("VCLC", std::vector<std::string>(d.vars.size()), 16);
    f.letters("VCVT", column_of(d.vars, [](const DescVar& v) { return v.vpq; }));
    f.ints("VCBE", column_of(d.vars, [](const DescVar& v) { return v.stat == 'b' ? v.bseq : 0; }));
    f.letters("VCTP", column_of(d.vars, [](const DescVar& v) { return v.change; }));
    f.letters("VCHO", std::vector<char>(d.vars.size(), 'n'));
    std::vector<char> cvtp, bvtp;
    for (std::size_t k = 0; k < d.vars.size(); ++k) {
        if (t.vcstat[k] == 'c') cvtp.push_back(d.vars[k].change);
        if (t.vcstat[k] == 'c' || t.vcstat[k] == 'b') bvtp.push_back(d.vars[k].change);
    }
    f.letters("CVTP", cvtp);
    f.letters("BVTP", bvtp);
}

// Equations and the occurrence information.
void write_equation_headers(const ModelDescription& d, const AuxTables& t, HeaderFile& f) {
    f.strings("EQNM", column_of(d.equations, [](const DescEquation& e) { return e.name; }), 20);
    f.strings("EQLB", column_of(d.equations, [](const DescEquation& e) { return e.label; }), 80);
    f.letters("EQST", t.eqstat);
    f.ints("ENIN", t.eqnind);
    f.ints("ESTN", t.eqstn);
    // An equation eliminated by condensation has no rows at run time: the
    // solver sizes it 0, and the Equations file's headers count rows only
    // for the equations of the condensed system and the backsolves.
    std::vector<char> eqpgch;
    for (const char stat : t.eqstat) eqpgch.push_back(stat == 'e' ? 'n' : 'y');
    f.letters("EQPG", eqpgch);
    f.ints("ENSB", t.eqnsubmat);
    f.ints("EOIN", t.eqoccinfo);
    f.ints("VOIN", t.vcoccinfo);
    f.ints("VOSI", t.vcoccsinfo);
}

// Complementarities: per complementarity a column of the numbers of its
// objects, and its type letters, name and bound texts.
void write_complementarity_headers(const ModelDescription& d, HeaderFile& f) {
    std::vector<int> cpin;
    std::vector<std::string> cpch;
    for (const DescComplementarity& x : d.complementarities) {
        cpin.insert(cpin.end(), {x.var_coef, x.expr_coef, x.var, x.expr_var, x.lower_coef, x.upper_coef, x.dummy,
                                 x.lower_diff_coef, x.lower_diff, x.upper_diff_coef, x.upper_diff});
        cpch.push_back(std::string{x.type, x.lower_kind, x.upper_kind} + pad(x.name, 20) + pad(x.lower_text, 20) +
                       pad(x.upper_text, 20));
    }
    f.matrix("CPIN", cpin, 11, axt_count(d.complementarities));
    f.strings("CPCH", cpch, 63);
}

// A copy of the description's own lines.
void write_description_lines(const ModelDescription& d, HeaderFile& f) {
    // The lines of the text records are left out: the token headers hold
    // those statements, and the run copies these lines into every
    // Solution file.
    std::vector<bool> in_text;
    for (const DescText& x : d.texts) {
        if (static_cast<int>(in_text.size()) < x.last_line + 1) in_text.resize(static_cast<std::size_t>(x.last_line) + 1);
        for (int k = x.line; k <= x.last_line; ++k) in_text[static_cast<std::size_t>(k)] = true;
    }
    std::ifstream in(d.file, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t line_no = 1; in && std::getline(in, line); ++line_no) {
        if (line_no < in_text.size() && in_text[line_no]) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line.substr(0, std::min<std::size_t>(line.size(), 512)));
    }
    std::size_t maxl = 1;
    for (const std::string& l : lines) maxl = std::max(maxl, trim(l).size());
    if (!lines.empty()) f.strings("FHFL", lines, static_cast<int>(maxl), "Lines of the Myrax Input file");
}

// The stored-input lines, when the description gives them.
void write_stored_input_lines(const ModelDescription& d, HeaderFile& f) {
    if (const auto* v = identity_given(d, "STFL")) {
        std::size_t maxl = 1;
        for (const std::string& l : *v) maxl = std::max(maxl, trim(l).size());
        f.strings("STFL", *v, static_cast<int>(std::min<std::size_t>(maxl, 512)), "Lines of the STI file used to run Myrax");
    }
}

// The token cells of each statement text, one header per text: a list
// of 4-character strings, one cell each, under the name the arithmetic
// error report builds from the statement's kind and numbers. They come
// last, after every header the run reads at its start. A description
// loaded with its texts as written has no cells and gives no such headers.
void write_token_cell_headers(const ModelDescription& d, HeaderFile& f) {
    for (const DescText& x : d.texts) {
        if (x.cells.empty()) continue;
        const std::string header = text_header_name(d, x);
        f.strings(header, x.cells, 4, "Token cells of " + x.kind + " statement " + header);
    }
}

}  // namespace

void write_axt(const ModelDescription& d, const std::string& path, const AuxIdentity& id, AuxReport* report,
               const model::model_identity& program_identity) {
    const AuxTables t = build_tables(d);
    if (report) report->gaps = t.gaps;
    const AxtIdentityChoices choices = check_axt_identity(d, program_identity);

    // The Header Array layer echoes every header written unless told not to;
    // the writer works quietly (the setting stays off).
    {
        std::string errmes;
        base::zvseha("off", errmes);
    }
    HeaderFile f(path);
    const RequiredRanges ranges = required_ranges(d);

    // The headers, table after table; the token cells come last.
    write_identity_headers(id, choices, f);
    write_run_headers(d, t, ranges, choices, f);
    write_statement_headers(t, f);
    write_formula_headers(t, f);
    write_loop_headers(t, f);
    write_coefficient_headers(d, t, ranges, f);
    write_set_headers(d, t, f);
    write_subset_headers(d, f);
    write_file_headers(d, f);
    write_statement_argument_headers(d, f);
    write_mapping_headers(d, t, f);
    write_variable_headers(d, t, f);
    write_equation_headers(d, t, f);
    write_complementarity_headers(d, f);
    write_description_lines(d, f);
    write_stored_input_lines(d, f);
    write_token_cell_headers(d, f);
    f.close();
}

}  // namespace tools
