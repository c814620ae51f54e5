// Writer of the two auxiliary files of a model, from its description: the
// Auxiliary Statement file (AXS, unformatted sequential records) and the
// Auxiliary Table file (AXT, a Header Array file). The program reads the AXS
// header to size its tables and fills them from the AXT headers, so both files
// are made from one set of derived tables and always agree.
//
// AXS file, in order (every record: a 4-byte little-endian length, the
// payload, the length again; integers 4-byte little-endian, logicals 4 bytes
// 0 or 1; every data record begins with 4 blanks):
//   XSVN, then the layout version;
//   BENF, then numcvc xcvcsn numbvc xbvcsn | numig tcsrig tcsmvc | numin |
//         numfm | topeqoccinfo topvcoccinfo;
//   GSEN, then the nine expression-stack maxima (all 0: the generated
//         program needs no interpreter stacks);
//   BPNF, then the 17 program flags | 15 counts | neqpg ndspg nwrpg tnumce
//         neqstp | the Information-file name (512 characters, blank) | the
//         creation stamp (40 characters);
//   BCBC, then one 11-byte record per statement in statement order: "IGST",
//         the statement kind (2 characters), its number, and "b" or "e" for a
//         loop's begin or end statement, a blank otherwise;
//   BEQS, then the stored submatrices in the order of the description, each
//         a start record ("sf"), a submatrix record (equation, variable,
//         "cf"/"rc", coefficient), a description record and, for "cf", a
//         coefficient record. The description record holds: sign, type,
//         lchar, the 20-character constant text ONLY for type "rc" (a "cf"
//         record has no text field), releqn (the equation's number), neqall,
//         nxvall, nall, allsn(1..nall), vnum, vipos(1..the variable's
//         arguments), csno2, ceqno, cvcno. The reader of these records must
//         follow the same rule for the text field;
//   BBSL and BUPD, tag records with nothing after them.
// The tag records hold just their 4 characters.
//
// Choices where the model compiler's own values are not fixed (each one the
// plain reading of what the program does with the value):
//   - flags: pgdoeq and pgdsim when the model has equations, pgdods, pgdowr,
//     pgdoud when it has displays, writes, updates; anyinu when a formula
//     of the simulation part is a FORMULA(INITIAL) (init=y): its data are
//     carried forward as updated data, which "SUI" saves; skpsmd and pcshm
//     true, lowmem, ndewk, pgdost, ucshm false, so that a model with
//     equations passes the program's flag check;
//   - neqpg = numeq, ndspg = numds, nwrpg = numwr, tnumce = the number of
//     condensed equations, neqstp = neqstn; xcvcsn and xbvcsn the lengths of
//     the argument lists of the condensed and the backsolved variables;
//   - the backsolved list (numbvc, xbvcsn, BVTP) holds the condensed and the
//     backsolved variables in variable order; CVTP and BVTP hold each
//     listed variable's change type ("p" percentage, "c" ordinary change,
//     the description's change=); CSDI of a levels coefficient is the
//     variable whose levels values it holds (the first naming it with
//     levels=), 0 for the others;
//   - CPIN holds per complementarity the 11 numbers of its record (a column
//     each, in the order the grammar lists them, 0 where not given), CPCH
//     its 63-character text; numcp, the last count of BPNF record 2, is
//     their number;
//   - PGCN holds numst numss numcs numvc numeq numfl numrd numwr numds numfm
//     numud numtr numig (entry 11 the update count the program reads);
//   - sets: a set made by an operation carries its kind code in both STIS
//     and STIE (-130 equality, -140 product, -150 set expression, -100 the
//     simple complement A - B of a set B of unknown elements, -200
//     condition, -210 ranking) and its operands in STSI and STEI (the bigger
//     set and the subset holding the flags of a conditional set; the set
//     ranked and the coefficient, or minus the variable, of a ranked set);
//     an intertemporal range has its first and last numbers in STSI/STEI and
//     the coefficients added to them in STIS/STIE; ELST is the origin
//     letter ("f", "r", "F", "E", "=", "p", "R", "i", or "u" for elements
//     not known); STTM holds the stem, or "d"/"u" for the ranking
//     direction. NTSE, SXPA, NSSG and SSGA (the coded set expressions) are
//     written only when a set is a set expression;
//   - CSMT of a set mapping is "o " when declared ONTO and "? " otherwise;
//     RDTP is "e" for a read by element names and "c" otherwise;
//   - FHFL holds the lines of the model description but those of its text
//     records (their statements are in the token headers, and the run
//     copies FHFL into every Solution file); STFL is written only when the
//     description gives the stored-input lines;
//   - the token headers of the statement texts, one per text, come after
//     every other header;
//   - occurrence information: per equation, one triple (variable, number of
//     occurrences, start of the argument information) per distinct variable
//     of its occurs record; per argument of an occurrence the number of the
//     equation's first argument over the same set (neqall + 1 when none) and
//     that set;
//   - values the description marks as not yet recorded ('?') are written as
//     placeholders and listed in AuxReport::gaps: no argument sets, status
//     "o" for a variable and "e" for an equation, and a stored submatrix
//     whose entries are the constant 0 at element 1 of each variable argument
//     (of variable 1 when its variable is unknown).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "model/model_identity.h"
#include "tools/model_description.h"

namespace tools {

// The identity the files carry, made from the identity of the model's
// program: the library's values (startup/identity.h and the AXS layout
// version that the program requires) and the creation stamp of the program's
// model; tests change them to make files that the program must refuse.
struct AuxIdentity {
    int program_version;
    int release;
    std::string compiler;
    std::string stamp;
    std::string code90;
    int layout_version;
    explicit AuxIdentity(const model::model_identity& program);
};

// What a write left as placeholders, one line each.
struct AuxReport {
    std::vector<std::string> gaps;
};

// A description that the files cannot be made from, or a file that cannot
// be written; what() names the reason.
class AuxWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Write <path> as the AXS or the AXT file of the model. A file already there
// is replaced. The Header Array writer ends a failed write through the run's
// termination (base::RunEnd); everything else throws AuxWriteError.
void write_axs(const ModelDescription& d, const std::string& path, const AuxIdentity& id, AuxReport* report = nullptr);
// write_axt also checks the identity values that the description gives
// against those of the program the files are for (`program`, the model's
// identity with the library's constants); a value that differs is refused.
void write_axt(const ModelDescription& d, const std::string& path, const AuxIdentity& id, AuxReport* report,
               const model::model_identity& program);

}  // namespace tools
