/*
 * Moves the hover, active and focus pseudo-classes of a painted litehtml document from one
 * interaction state to the next. ApplyInteractionStyles compares the two states member by member
 * and has Mark change the elements whose index differs. FindPaintedElement turns an index into an
 * element through an attribute in the painted markup; a negative index means no element.
 */
#include "page/page_interaction.h"

#include <string>

#include "page/paint_markup_attributes.h"

namespace cef_runtime {
namespace {

// Sets or clears `pseudo_class` on the element of `index` and
// `ancestor_class` on it and every ancestor.
void Mark(const litehtml::document::ptr& document,
          int index,
          const char* pseudo_class,
          const char* ancestor_class,
          bool add) {
  litehtml::element::ptr element = FindPaintedElement(document, index);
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

// Ancestors of a hovered or active element match the same pseudo-class, but ancestors of a focused
// one match focus-within, not focus.
constexpr PseudoClass kPseudoClasses[] = {
    {&PageInteraction::hovered, "hover", "hover"},
    {&PageInteraction::active, "active", "active"},
    {&PageInteraction::focused, "focus", "focus-within"}};

}  // namespace

litehtml::element::ptr FindPaintedElement(
    const litehtml::document::ptr& document,
    int index) {
  if (!document || !document->root() || index < 0)
    return nullptr;
  const std::string selector = std::string("[") + kPaintedNodeAttribute +
                               "=\"" + std::to_string(index) + "\"]";
  return document->root()->select_one(selector);
}

bool ApplyInteractionStyles(const litehtml::document::ptr& document,
                            const PageInteraction& previous,
                            const PageInteraction& state) {
  if (!document || !document->root())
    return false;
  for (const PseudoClass& pseudo : kPseudoClasses) {
    const int before = previous.*(pseudo.member);
    const int now = state.*(pseudo.member);
    if (before == now)
      continue;
    Mark(document, before, pseudo.own, pseudo.ancestors, false);
  }
  // Setting comes after clearing because the old and new elements can share ancestors. When hover
  // moves from index 4 to 7 inside one div, the div is cleared and then set again; the other way
  // round it would end up without hover.
  for (const PseudoClass& pseudo : kPseudoClasses) {
    const int before = previous.*(pseudo.member);
    const int now = state.*(pseudo.member);
    if (before == now)
      continue;
    Mark(document, now, pseudo.own, pseudo.ancestors, true);
  }
  litehtml::position::vector redraw;
  // The redraw boxes are dropped; the caller learns just whether styles changed.
  return document->root()->find_styles_changes(redraw, 0, 0);
}

}  // namespace cef_runtime
