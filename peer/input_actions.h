// The input qor-peer sends after the page has loaded, built from the values
// of the command line's input options (--click, --wheel, --move, --type,
// --key, --drop, --drag, --ime, --ime-finish, --ime-cancel) in the order
// the command line gives them. Declaring those options is peer_options.h's
// job; this unit only turns their values into actions and says what is
// wrong with a value it cannot take.
#ifndef QOR_PEER_INPUT_ACTIONS_H_
#define QOR_PEER_INPUT_ACTIONS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "peer/key_strokes.h"

namespace peer {

// A left-button click at view coordinates, sent after the page has loaded:
// `count` clicks in a row (2: a double click) with `modifiers` held
// (cef_event_flags_t).
struct ClickPoint {
  int x = 0;
  int y = 0;
  int count = 1;
  uint32_t modifiers = 0;
};

// One input the peer sends after the page has loaded, in command-line
// order: a left click at x, y, a wheel turn of dx, dy at x, y (CEF's
// deltas: a negative dy scrolls down), a pointer move to x, y, key
// strokes (--type, --key), a drop of the file `text` at x, y, a mouse drag
// from x, y to to_x, to_y, or an input method composing `text` and then
// committing, finishing or cancelling it.
struct InputAction {
  enum class Kind { kClick, kWheel, kMove, kKeys, kDrop, kDrag, kIme };
  enum class ImeEnd { kCommit, kFinish, kCancel };
  Kind kind = Kind::kClick;
  int x = 0;
  int y = 0;
  int dx = 0;
  int dy = 0;
  int to_x = 0;
  int to_y = 0;
  std::string text;
  ImeEnd ime_end = ImeEnd::kCommit;
  std::vector<KeyStroke> strokes;
  // A click: how many in a row, and the modifiers held.
  int click_count = 1;
  uint32_t modifiers = 0;
};

// The command line's input options.
enum class InputOption {
  kClick,      // [MODIFIER+]X,Y[,COUNT]
  kWheel,      // X,Y,DX,DY
  kMove,       // X,Y
  kType,       // TEXT
  kKey,        // [MODIFIER+]KEY
  kDrop,       // X,Y,FILE
  kDrag,       // X1,Y1,X2,Y2
  kIme,        // TEXT, committed
  kImeFinish,  // TEXT, kept as shown
  kImeCancel,  // TEXT, cancelled
};

// One input option as the command line gave it.
struct InputOptionValue {
  InputOption option = InputOption::kClick;
  std::string value;
};

// The action for one option value; false with |error| (naming the option
// and quoting the value) when the value is not what the option takes.
bool BuildInputAction(const InputOptionValue& given,
                      InputAction* action,
                      std::string* error);

// The actions for |given|, in its order; false with the first value's
// |error| that cannot be taken (and |actions| unchanged).
bool BuildInputActions(const std::vector<InputOptionValue>& given,
                       std::vector<InputAction>* actions,
                       std::string* error);

// Parses "[MODIFIER+]X,Y[,COUNT]" (two integers, then 1 to 3 clicks).
bool ParseClickPoint(const std::string& spec,
                     ClickPoint* point,
                     std::string* error);

// Parses "X,Y,DX,DY" (four integers).
bool ParseWheel(const std::string& spec,
                InputAction* wheel,
                std::string* error);

// Parses "X,Y,FILE" (two integers and a file name, which may hold commas).
bool ParseDrop(const std::string& spec, InputAction* drop, std::string* error);

// Parses "X1,Y1,X2,Y2" (four integers).
bool ParseDrag(const std::string& spec, InputAction* drag, std::string* error);

}  // namespace peer

#endif  // QOR_PEER_INPUT_ACTIONS_H_
