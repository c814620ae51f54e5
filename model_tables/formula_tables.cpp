// Allocators and grow routines of the formula, update and equation tables.
#include "model_tables/formula_tables.h"

#include "model_tables/column_blanks.h"

namespace model_tables {

// Assigning a fresh group drops every column and returns each count to its initial value,
// including members that no allocator here handles, such as fmcputime and fmlhsmapinfo. A member
// added to the struct is covered without a change here.
void reset_fm_group() { fm = fm_group{}; }
void reset_ud_group() { ud = ud_group{}; }
void reset_eq_group() { eq = eq_group{}; }

// Letter columns are blanked after allocation; the number columns get no value here and must be
// filled before they are read.
void allfm(int n1, std::string_view errmes) {
    fm.mmnfm = n1;
    allocate_group("ALLFM", errmes, n1, fm.fmhasras, fm.fmsizelhsmapinfo, fm.fminit, fm.fmlscn, fm.fmtp,
                   fm.fmhasrandom, fm.fmloopcontrolloopindex, fm.fmloopcontrolchecktype);
    blank_letters(fm.fmhasras);
    blank_letters(fm.fminit);
    blank_letters(fm.fmtp);
    blank_letters(fm.fmhasrandom);
    blank_letters(fm.fmloopcontrolchecktype);
}

void allud(int n1, std::string_view errmes) {
    ud.mmnud = n1;
    allocate_group("ALLUD", errmes, n1, ud.udlscn, ud.udncvi, ud.udcvip, ud.udtp);
    blank_letters(ud.udtp);
}

// One update owns a run of entries: udcvip 5 with udncvi 3 means entries 5, 6 and 7. Only dimudcvi
// is set, not mmncvu.
void alludcvi(int n1, std::string_view errmes) {
    ud.dimudcvi = n1;
    allocate_group("ALLUDCVI", errmes, n1, ud.udcvi);
}

void alleq(int n1, std::string_view errmes) {
    eq.mmneq = n1;
    allocate_group("ALLEQ", errmes, n1, eq.eqnind, eq.eqstnp, eq.neq, eq.rowbf, eq.eqpgch, eq.eqstat, eq.eqlb,
                   eq.eqnam, eq.eqnsubmat);
    blank_letters(eq.eqpgch);
    blank_letters(eq.eqstat);
    blank_texts(eq.eqlb, lengths::llabel);
    blank_texts(eq.eqnam, lengths::lleq);
}

// Sized by the arguments of all equations together, not by the number of equations: three
// equations with 2, 0 and 1 arguments need 3 entries.
void alleqs(int n1, std::string_view errmes) {
    eq.deqstn = n1;
    allocate_group("ALLEQS", errmes, n1, eq.eqstn);
}

// Includes all eight columns of allfm, so every column that shares the capacity mmnfm changes
// length together.
void fhalfm(std::string_view action, int desval, int minval, std::string_view errmes) {
    grow_group("FHALFM", action, fm.mmnfm, desval, minval, errmes, fm.fmlscs, fm.fmlscn, fm.fmncsi, fm.fmcsip,
               fm.fminit, fm.fmastp, fm.fminitwrudv, fm.fminitwrudvfileno, fm.fminitwrudvheader,
               fm.fminitwrudvlongname, fm.fmtp, fm.fmlb, fm.fmsm, fm.fmhasras, fm.fmsizelhsmapinfo, fm.fmhasrandom,
               fm.fmloopcontrolchecktype, fm.fmloopcontrolloopigno, fm.fmloopcontrolloopindex);
    blank_texts(fm.fmlscs, lengths::llcs);
    blank_texts(fm.fminitwrudvheader, llfminitwrudvheader);
    blank_texts(fm.fminitwrudvlongname, llfminitwrudvlongname);
    blank_texts(fm.fmlb, lengths::llabel);
    // Pointers are listed because a braced list of the columns themselves would hold copies, and
    // the blanks would not reach the table.
    for (column<char>* c : {&fm.fminit, &fm.fmastp, &fm.fminitwrudv, &fm.fmtp, &fm.fmhasras, &fm.fmhasrandom,
                            &fm.fmloopcontrolchecktype}) {
        blank_letters(*c);
    }
}

void fhacvu(std::string_view action, int desval, int minval, std::string_view errmes) {
    grow_group("FHACVU", action, ud.mmncvu, desval, minval, errmes, ud.udcvi);
}

// Records the capacity in mmestn and leaves deqstn alone, although both describe eqstn; use the
// one that belongs to the routine that allocated last.
void fhaest(std::string_view action, int desval, int minval, std::string_view errmes) {
    grow_group("FHAEST", action, eq.mmestn, desval, minval, errmes, eq.eqstn);
}

void fhalud(std::string_view action, int desval, std::string_view errmes) {
    reallocate_group("FHALUD", action, ud.mmnud, desval, errmes, ud.udlscn, ud.udncvi, ud.udcvip, ud.udtp,
                     ud.udastp, ud.udlscs);
    blank_letters(ud.udtp);
    blank_letters(ud.udastp);
    blank_texts(ud.udlscs, lengths::llcs);
}

// neq, rowbf and eqpgch are not in this group, so they keep the length alleq gave them while mmneq
// follows desval.
void fhaleq(std::string_view action, int desval, std::string_view errmes) {
    reallocate_group("FHALEQ", action, eq.mmneq, desval, errmes, eq.eqnam, eq.eqnind, eq.eqstnp, eq.eqign,
                     eq.eqstat, eq.eqlb, eq.eqsm, eq.eqorig, eq.eqnsubmat, eq.eqendename_lno, eq.eqendename_cno,
                     eq.eqendformula_lno, eq.eqendformula_cno, eq.eqhomotopycsno);
    blank_texts(eq.eqnam, lengths::lleq);
    blank_texts(eq.eqlb, lengths::llabel);
    blank_texts(eq.eqorig, lleqorig);
    blank_letters(eq.eqstat);
}

}  // namespace model_tables
