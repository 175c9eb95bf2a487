# cmake -DIN=source.cpp -DOUT=copy.cpp -P AddDeductionGuides.cmake
#
# Clang 14 cannot deduce the arguments of an aggregate template (that arrives in clang 17), so a
# visitor written as "Overloaded{lambdas...}" needs an explicit deduction guide there. The copy
# is the source unchanged but for that one guide on the line that ends the template's definition
# (so the line numbers stay those of the source); a source that
# already has the guide, or no such template, is copied as it is.
file(READ "${IN}" text)
set(definition "struct Overloaded : F... {\n    using F::operator()...;\n};\n")
string(FIND "${text}" "-> Overloaded<" hasGuide)
string(FIND "${text}" "${definition}" at)
if(hasGuide EQUAL -1 AND NOT at EQUAL -1)
  string(REPLACE "${definition}"
    "struct Overloaded : F... {\n    using F::operator()...;\n}; template <typename... G> Overloaded(G...) -> Overloaded<G...>;\n"
    text "${text}")
endif()
file(WRITE "${OUT}.tmp" "#line 1 \"${IN}\"\n${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
