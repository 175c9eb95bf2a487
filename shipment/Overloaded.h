#pragma once

namespace mivo {

// One visitor out of several lambdas, for std::visit over a field's member pointer: each kind
// of field (text, flag, choice, date) gets its own branch.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Deduced by C++20 compilers on their own; clang before 17 (the fuzz build) needs it said.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

} // namespace mivo
