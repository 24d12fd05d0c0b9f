/*
 * Moves the hover, active and focus pseudo-classes from the elements of the old state to those of
 * the new one in a litehtml tree, then has the tree recompute its styles. ApplyInteractionStyles
 * compares the two states through a table of member pointers, and Mark carries out a change by
 * climbing from the element to the root. Elements are looked up by index on every call, so no
 * element pointer outlives it.
 */
#include "style/page_interaction.h"

namespace cef_runtime {
namespace {

// Sets or clears `pseudo_class` on the element of `index` and
// `ancestor_class` on it and every ancestor.
void Mark(const PaintedElementFinder& find,
          int index,
          const char* pseudo_class,
          const char* ancestor_class,
          bool add) {
  litehtml::element::ptr element = index >= 0 ? find(index) : nullptr;
  if (!element)
    return;
  element->set_pseudo_class(pseudo_class, add);
  for (litehtml::element::ptr up = element; up; up = up->parent())
    up->set_pseudo_class(ancestor_class, add);
}

struct PseudoClass {
  int PageInteraction::*member;
  const char* own;
  const char* ancestors;
};

constexpr PseudoClass kPseudoClasses[] = {
    {&PageInteraction::hovered, "hover", "hover"},
    {&PageInteraction::active, "active", "active"},
    {&PageInteraction::focused, "focus", "focus-within"}};

}  // namespace

bool ApplyInteractionStyles(const litehtml::document::ptr& document,
                            const PaintedElementFinder& find,
                            const PageInteraction& previous,
                            const PageInteraction& state) {
  if (!document || !document->root())
    return false;
  // Old marks go before new ones are set, because the two ancestor chains usually overlap. When
  // hover moves from element 4 to its sibling 5, clearing last would strip "hover" from their
  // common parent.
  for (const PseudoClass& pseudo : kPseudoClasses) {
    const int before = previous.*(pseudo.member);
    const int now = state.*(pseudo.member);
    if (before == now)
      continue;
    Mark(find, before, pseudo.own, pseudo.ancestors, false);
  }
  for (const PseudoClass& pseudo : kPseudoClasses) {
    const int before = previous.*(pseudo.member);
    const int now = state.*(pseudo.member);
    if (before == now)
      continue;
    Mark(find, now, pseudo.own, pseudo.ancestors, true);
  }
  litehtml::position::vector redraw;
  return document->root()->find_styles_changes(redraw, 0, 0);
}

}  // namespace cef_runtime
