// SUBSET statements at run time. A declaration "small set is a subset of big
// set" is verified and turned into what the rest of the run uses to find an
// element of the small set in the big set: for a small set that is not
// intertemporal a membership map in the subset-map store (memory::jwinc6
// ssmp, from model_tables::ss.ssmpst of the relation: entry k is the 1-based
// position in the big set of element k of the small set); for an
// intertemporal small set the offset ssios of its first element in the big
// set.
//
// kyniss, kyiss and kyssc carry a statement out at most once per run (the
// statement number is entered in mapping_methods' record) and kyniss and kyiss
// only in the pass the statement belongs to: the preliminary pass of a run
// that has one, else the first pass, or the second post-simulation pass for a
// statement of the post-simulation part. Every failure ends the run.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace data {

// SUBSET statement igno whose small set is not intertemporal, by the
// relation's type: "e" by element names, "n" by element numbers on a file,
// "s" through earlier declarations, "f" nothing to build.
void kyniss(std::int32_t igno, std::string& errmes);
// Reserves the map space of relation ssno in the reserving pass (the
// preliminary pass for an ordinary relation, the second post-simulation pass
// for a post-simulation one) while the relation has none.
void kyniss2(std::int32_t ssno, std::string& errmes);

// Verifies that every element of set setno1 is an element of set setno2
// (names compared without regard to case) and writes the positions to
// ssmp(ssmpskippos + 1 .. ssmpskippos + ssz(setno1)).
void kyssel(std::int32_t setno1, std::int32_t setno2, std::int64_t ssmpskippos, std::string& errmes);

// Reads the element numbers of a BY_NUMBERS subset from header `header` of
// logical file rdfno (actual name afn(rdfno, rdfsno)), opening it on `unit`
// unless lfnord (the logical file open there, updated) says it is open, and
// writes them to ssmp(ssmpskippos + 1 ..). litsz numbers, each in 1..bigsz and
// all different, are required.
void kyssen(std::int32_t rdfno, std::int32_t& lfnord, std::int32_t rdfsno, int unit, std::string_view header,
            std::int32_t litsz, std::int32_t bigsz, std::int64_t ssmpskippos, std::string& errmes);

// SUBSET statement igno whose small set is intertemporal: its offset.
void kyiss(std::int32_t igno, std::string& errmes);

// SUBSET statement igno whose small set is the complement of a set A in the
// big set: its map lists the big set's positions not reached from A.
void kyssc(std::int32_t igno, std::string& errmes);

// The number of statements 1 .. igno-1 that are SUBSET statements.
void kynssbf(std::int32_t igno, std::int32_t& numssbefore, std::string& errmes);

// The position in set bigsetno of element smallsetposno of set smallsetno,
// through declarations 1..numsstouse (the position itself when the sets are
// the same).
void kyss2bs(std::int64_t smallsetposno, std::int32_t smallsetno, std::int32_t bigsetno, std::int32_t numsstouse,
             std::int64_t& bigsetposno, std::string& errmes);

// What the subset and mapping routines share: the chain of declarations that
// leads from set `from` up to set `to` through declarations 1..numss (none
// usable when found is false), and a position carried up such a chain
// through the declarations' maps. A map entry outside the store, or a chain
// declaration without map space (missing_map_message), stops the run under
// `routine`.
namespace detail {
bool subset_chain(std::int32_t from, std::int32_t to, bool ignorepostsimss, std::int32_t numss,
                  std::string_view dname, std::span<int> chain, int& level, std::string& errmes);
std::int64_t through_maps(std::int64_t position, std::span<const int> chain, std::string_view routine,
                          std::string_view missing_map_message, std::string& errmes);
}  // namespace detail

}  // namespace data
