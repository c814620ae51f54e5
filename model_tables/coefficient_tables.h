// The coefficient table (group CS, one entry per coefficient of the model) and
// the variable table (group VC, one entry per variable of the linearised
// model). Coefficient and variable numbers are the entry numbers by which the
// generated model code, the model callbacks and the whole solver address them.
//
// Each group has columns shared with the model compiler (fhkyalcs, fhkyalvc),
// run-time columns that only the solver uses (allcs, allvc) and columns that
// only the model compiler uses (fhalcs, fhalvc; nothing in this program calls
// these two).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model_tables/argument_columns.h"
#include "model_tables/table_group.h"

namespace model_tables {

// One coefficient's value vector in one of the four value stores; `allocated`
// tells whether the vector exists (an existing vector may be empty).
template <class T>
struct tpvec {
    std::vector<T> values;
    bool allocated = false;
};
using tpsinglevec = tpvec<float>;
using tpdoublevec = tpvec<double>;
using tpintvec = tpvec<std::int32_t>;
using tpcharvec = tpvec<char>;

struct cs_group {
    int mmncs = 0;  // capacity
    int numcs = 0;  // coefficients in use

    // Argument set numbers of all coefficients, entry after entry; the solver's
    // capacity is dcsstn of module jwinc1, the model compiler's mmcstn.
    column<std::int32_t> csstn;
    int mmcstn = 0;
    int ncsstn = 0;

    // Shared columns (AXT headers CSNM, CNIN, -, CSCL, CSLB, CSTP, CSIU, CSMD,
    // CSMC, CSMT, CSPI, CSAS, CSRP, CSDI, CSOW, CSVT).
    column<std::string> csnam;          // name, llcs characters
    column<std::int32_t> csnind;        // number of arguments, 0 to 7
    column<std::int32_t> csstnp;        // first argument's position in csstn
    column<std::int32_t> cschlen;       // string coefficients: characters per value
    column<std::string> cslb;           // label, llabel characters
    column<char> cstp;                  // "r" real, "i" integer, "s" string
    column<char> csiufm;                // "y" updated during the simulation
    column<std::int32_t> csmpdm;        // set mappings: domain set
    column<std::int32_t> csmpcd;        // set mappings: codomain set
    column<std::string> csmptp;         // set mappings: kind, 2 characters
    column<char> cspostsim;             // "y" post-simulation coefficient
    column<char> csas;                  // how far the model assigns its values
    column<std::int32_t> csvrp;         // required range in csvrst, 0 none
    column<std::int32_t> csdif;
    column<table_logical> csow;
    column<char> csvpqtype;             // value, price or quantity type

    // Run-time columns.
    column<std::int32_t> cschwkst;      // first character in the string store
    column<per_argument<std::int32_t>> csdim;   // size of each argument set
    column<std::int32_t> ucwkst;        // mmncs + 1 entries; read by nothing here
    column<std::int64_t> dwkpos;        // position on the Data Work file
    column<per_argument<std::int64_t>> csmult;  // index multipliers
    column<char> cssmch;
    column<char> cscalc;                // "y" values calculated
    column<char> csnud;
    column<char> csrangecheckedthisstep;
    column<tpsinglevec> jwsinglevectargetarr;
    column<tpdoublevec> jwdoublevectargetarr;
    column<tpintvec> jwintvectargetarr;
    column<tpcharvec> jwcharvectargetarr;
    column<table_logical> csisallocated;         // the value vector exists
    column<std::int64_t> cssize;        // number of values, -1 until allocated
    column<tpsinglevec> jwucsinglevectargetarr;
    column<tpdoublevec> jwucdoublevectargetarr;
    column<table_logical> csucisallocated;       // the updated-value array exists

    // Model-compiler columns (fhalcs).
    column<std::int32_t> cslsbn;
    column<std::int32_t> cslmdn;
    column<table_logical> cssm;
};
inline cs_group cs;

struct vc_group {
    int mmnvc = 0;  // capacity
    int numvc = 0;  // variables in use

    // Argument set numbers of all variables; solver's capacity dvcstn of
    // module jwinc1, the model compiler's mmvstn.
    column<std::int32_t> vcstn;
    int mmvstn = 0;
    int nvcstn = 0;

    // Shared columns (AXT headers VCNM, VNIN, VCTP, -, VCST, VCLB, NCSV, VCLV,
    // VCLC, VCVT, VCHO).
    column<std::string> vcnam;          // name, llvc characters
    column<std::int32_t> vcnind;        // number of arguments; mmnvc + 1 entries
    column<char> vctp;
    column<std::int32_t> vcstnp;        // first argument's position in vcstn
    column<char> vcstat;                // "c" condensed, "b" backsolved, "s", "B", "o"
    column<std::string> vclb;           // label, llabel characters
    column<std::int32_t> ncsmvc;        // coefficients listed in csmvc
    column<std::int32_t> vclev;         // >0 coefficient of the levels values, <0 constant in vclevc
    column<std::string> vclevc;         // constant levels value, llvclevc characters
    column<char> vcvpqtype;
    column<char> vchasios;

    // Run-time columns (no initial values).
    column<std::int32_t> ncp;           // number of components
    column<std::int32_t> vcwkst;        // start in the variable work store; mmnvc + 1 entries
    column<std::int32_t> colbf;         // condensed columns before the variable's first
    column<per_argument<std::int32_t>> vcdim;
    column<per_argument<std::int64_t>> vcmult;
    column<char> vcpgch;                // "y" has components in this run
    column<char> smnd;
    column<std::int32_t> vcbseq;        // equation the variable is backsolved from

    // Model-compiler columns (fhalvc; vcbseq above is shared with them).
    column<std::int32_t> vclsbn;
    column<std::int32_t> vcbsor;
    column<table_logical> vcsm;
};
inline vc_group vc;

// Allocates ("p"), grows keeping the contents ("d") or reallocates without them
// ("dnc") the 16 shared coefficient columns; mmncs := desval. New entries get
// csow false, kept entries keep theirs. No fallback size.
void fhkyalcs(std::string_view action, int desval, std::string_view errmes);
// fhkyalcs("p", max(n, 1)), then the 18 run-time columns, with csisallocated
// false, cssize -1, cschwkst 0 and csucisallocated false on every entry.
void allcs(int n, std::string_view errmes);
// fhkyalcs(action, desval), then the three model-compiler columns the same way;
// afterwards every csow is false.
void fhalcs(std::string_view action, int desval, std::string_view errmes);

// "d" releases the 11 shared variable columns and allocates them again,
// contents discarded; any other letter allocates them; mmnvc := desval.
void fhkyalvc(std::string_view action, int desval, std::string_view errmes);
// fhkyalvc("p", max(n, 1)), then the eight run-time columns, not initialised.
void allvc(int n, std::string_view errmes);
// fhkyalvc(action, desval), then the four model-compiler columns the same way.
void fhalvc(std::string_view action, int desval, std::string_view errmes);

// Releases every column of both groups and zeroes their capacities and counts.
void reset_coefficient_tables();

}  // namespace model_tables
