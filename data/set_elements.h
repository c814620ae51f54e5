// The sets of the model at run time: kyst gives one SET statement's set its
// size and, in the passes that work out elements, its element names in the
// element store (memory::jwinc3, stel and longstel, sets one after another in
// set-number order). It knows every kind of set: fixed, sized by an integer
// coefficient, read from a Header Array file, equal to another set, a set
// expression, a conditional set, a product, a ranked set, and intertemporal
// sets generated from their stem. kystrnk puts a set's elements in rank order;
// kyszub checks set sizes read from an earlier run's file against the bounds
// recorded there.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model_tables/table_group.h"

namespace data {

// Works out the set of SET statement igno (model_tables::ig) in the pass that
// the statement belongs to and returns at once in every other pass. caller is
// the calling program's code ("ky"), handed to the ranking-value copy; sertab
// checks element names read from files in the Myrax style (true) or the
// flexible style (false). Leaves ssz, stadd, stist, stszub (= the size) of
// the set, the element names, tpstel, and for a conditional set its map in
// ssmp and nssmp. Every failure ends the run (routine "KYST  ").
void kyst(std::string_view caller, std::int32_t igno, bool sertab, std::string& errmes);

// Copies the thissetsize elements of the set that starts at origsetelad in
// the element store to the positions from rankedsetelad on, ordered by
// rankingvalues (one per source element, in its order): smallest first, or
// largest first with rankdown. Long names (memory::jwinc3.longstel) travel
// with the short names in stel. Positions beyond mmel stop the run.
void kystrnk(std::int32_t thissetsize, bool rankdown, std::int32_t origsetelad, std::int32_t rankedsetelad,
             std::int32_t mmel, model_tables::column<std::string>& stel, std::span<const float> rankingvalues,
             std::string& errmes);

// Checks the sizes ssz(1..numstf) of the sets against the bounds szubf read
// from the earlier run's file filename, then makes the sizes the bounds szub:
// of every set (action "e") or of sets numst+1..numstf only ("o"). numst
// becomes numstf. numstf must lie within the set arrays' capacity mmnst and
// the three arrays must hold numstf entries. A size above its bound on the
// file is a user error naming the file.
void kyszub(std::string_view action, std::int32_t mmnst, std::int32_t& numst, std::int32_t numstf,
            std::span<const std::int32_t> ssz, std::span<std::int32_t> szub, std::span<const std::int32_t> szubf,
            std::string_view filename, std::string& errmes);

}  // namespace data
