/*
 * Turns command-line option values into the InputAction records the peer plays. BuildInputActions
 * walks the values in order and gives each to BuildInputAction, which resets the action and
 * chooses a parser by option. Click and move share ParseClickPoint, while typed text and named
 * keys become key strokes through the key_strokes functions. A failing parser leaves a message
 * quoting the value in error, and one bad value makes the whole list fail.
 */
#include "peer/input_actions.h"

#include <cstdio>
#include <exception>
#include <utility>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>

namespace peer {

// The point is filled in before the last checks, so after a false return it may hold part of a
// refused value and must not be used.
bool ParseClickPoint(const std::string& spec,
                     ClickPoint* point,
                     std::string* error) {
  std::string rest = spec;
  std::string unknown;
  std::vector<std::string> parts;
  // An unknown modifier leaves parts empty, which skips the parsing and ends in the error below.
  if (TakeModifiers(&rest, &point->modifiers, &unknown))
    boost::algorithm::split(parts, rest, boost::algorithm::is_any_of(","));
  if (parts.size() == 2 || parts.size() == 3) {
    try {
      // The third slot presets the count, so "10,20" means one click and "10,20,2" a double click.
      int values[3] = {0, 0, 1};
      bool whole = true;
      for (size_t i = 0; i < parts.size(); ++i) {
        const std::string part = boost::algorithm::trim_copy(parts[i]);
        // stoi stops quietly at the first character it cannot use, so used must reach the end of
        // the part: "1.5" reads 1 with used 1 of 3 and is refused. Trimming first keeps "10, 20 "
        // valid.
        size_t used = 0;
        values[i] = std::stoi(part, &used);
        whole = whole && used == part.size();
      }
      point->x = values[0];
      point->y = values[1];
      point->count = values[2];
      if (whole && point->count >= 1 && point->count <= 3)
        return true;
    } catch (const std::exception&) {
      // Reported below.
    }
  }
  *error =
      "--click needs [MODIFIER+]X,Y[,COUNT] (two integers, then 1 to 3 "
      "clicks in a row), got \"" +
      spec + "\"";
  return false;
}

bool ParseWheel(const std::string& spec,
                InputAction* wheel,
                std::string* error) {
  int values[4];
  char extra = 0;
  // The final %c matches only if something follows the fourth number: "1,2,3,4" converts 4 items,
  // while "1,2,3,4x" converts 5 and is refused.
  if (std::sscanf(spec.c_str(), "%d,%d,%d,%d%c", &values[0], &values[1],
                  &values[2], &values[3], &extra) == 4) {
    wheel->kind = InputAction::Kind::kWheel;
    wheel->x = values[0];
    wheel->y = values[1];
    wheel->dx = values[2];
    wheel->dy = values[3];
    return true;
  }
  *error = "--wheel needs X,Y,DX,DY (four integers), got \"" + spec + "\"";
  return false;
}

bool ParseDrop(const std::string& spec, InputAction* drop, std::string* error) {
  int x = 0;
  int y = 0;
  int used = 0;
  // %n does not count as a conversion and is stored only once the second comma has matched, so
  // used stays 0 without it. "10,20,a,b.txt" gives used 6 and the name "a,b.txt"; "10,20," has
  // nothing after position 6 and is refused.
  if (std::sscanf(spec.c_str(), "%d,%d,%n", &x, &y, &used) == 2 && used > 0 &&
      static_cast<size_t>(used) < spec.size()) {
    drop->kind = InputAction::Kind::kDrop;
    drop->x = x;
    drop->y = y;
    drop->text = spec.substr(used);
    return true;
  }
  *error = "--drop needs X,Y,FILE (two integers and a file name), got \"" +
           spec + "\"";
  return false;
}

bool ParseDrag(const std::string& spec, InputAction* drag, std::string* error) {
  int values[4];
  // Catches trailing text, as in ParseWheel.
  char extra = 0;
  if (std::sscanf(spec.c_str(), "%d,%d,%d,%d%c", &values[0], &values[1],
                  &values[2], &values[3], &extra) == 4) {
    drag->kind = InputAction::Kind::kDrag;
    drag->x = values[0];
    drag->y = values[1];
    drag->to_x = values[2];
    drag->to_y = values[3];
    return true;
  }
  *error = "--drag needs X1,Y1,X2,Y2 (four integers), got \"" + spec + "\"";
  return false;
}

namespace {

// Takes the text as it stands, so the input method options have no failing values, not even an
// empty one.
InputAction ImeAction(const std::string& text, InputAction::ImeEnd end) {
  InputAction action;
  action.kind = InputAction::Kind::kIme;
  action.text = text;
  action.ime_end = end;
  return action;
}

}  // namespace

bool BuildInputAction(const InputOptionValue& given,
                      InputAction* action,
                      std::string* error) {
  const std::string& value = given.value;
  *action = InputAction();
  // There is no default label, so a compiler that warns about unhandled enum values can point out
  // a new InputOption that lacks a case.
  switch (given.option) {
    case InputOption::kClick: {
      ClickPoint point;
      if (!ParseClickPoint(value, &point, error))
        return false;
      action->kind = InputAction::Kind::kClick;
      action->x = point.x;
      action->y = point.y;
      action->click_count = point.count;
      action->modifiers = point.modifiers;
      return true;
    }
    case InputOption::kWheel:
      return ParseWheel(value, action, error);
    case InputOption::kMove: {
      // X,Y as a click takes it; a count or modifiers mean nothing here
      // and are ignored.
      ClickPoint point;
      // ParseClickPoint words its message for --click, so it is dropped and replaced by one that
      // names --move.
      std::string ignored;
      if (!ParseClickPoint(value, &point, &ignored)) {
        *error = "--move needs X,Y (two integers), got \"" + value + "\"";
        return false;
      }
      action->kind = InputAction::Kind::kMove;
      action->x = point.x;
      action->y = point.y;
      return true;
    }
    case InputOption::kType:
      action->kind = InputAction::Kind::kKeys;
      action->strokes = KeyStrokesForText(value);
      return true;
    case InputOption::kKey: {
      KeyStroke stroke;
      if (!ParseKeyName(value, &stroke, error))
        return false;
      action->kind = InputAction::Kind::kKeys;
      action->strokes.push_back(stroke);
      return true;
    }
    case InputOption::kDrop:
      return ParseDrop(value, action, error);
    case InputOption::kDrag:
      return ParseDrag(value, action, error);
    case InputOption::kIme:
      *action = ImeAction(value, InputAction::ImeEnd::kCommit);
      return true;
    case InputOption::kImeFinish:
      *action = ImeAction(value, InputAction::ImeEnd::kFinish);
      return true;
    case InputOption::kImeCancel:
      *action = ImeAction(value, InputAction::ImeEnd::kCancel);
      return true;
  }
  *error = "unknown input option";
  return false;
}

bool BuildInputActions(const std::vector<InputOptionValue>& given,
                       std::vector<InputAction>* actions,
                       std::string* error) {
  // Collected apart from the result, so a bad third value does not leave the first two in actions.
  std::vector<InputAction> built;
  built.reserve(given.size());
  for (const InputOptionValue& value : given) {
    InputAction action;
    if (!BuildInputAction(value, &action, error))
      return false;
    built.push_back(std::move(action));
  }
  actions->insert(actions->end(), built.begin(), built.end());
  return true;
}

}  // namespace peer
