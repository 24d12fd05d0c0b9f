/*
 * Shows an alert as a numbered list of its buttons and turns the typed number into a response.
 * RunModal collects the buttons to offer, prints them, and then either answers with the default or
 * reads lines until one matches. It blocks the calling thread while it waits.
 */
#include "desktop/terminal/terminal_alert_presenter.h"

#include <string>
#include <vector>

#include <boost/algorithm/string/trim.hpp>

namespace desktop {

TerminalAlertPresenter::TerminalAlertPresenter(std::istream& in,
                                               std::ostream& out,
                                               bool answer_with_default)
    : in_(in), out_(out), answer_with_default_(answer_with_default) {}

AlertResponse TerminalAlertPresenter::RunModal(const Alert& alert) {
  struct Choice {
    const std::string* label;
    AlertResponse response;
  };
  // Numbers follow the position in this list, not the kind of button: with no alternate button,
  // the other button is shown as 2 and typing 2 returns kOther.
  std::vector<Choice> choices = {
      {&alert.default_button, AlertResponse::kDefault}};
  if (!alert.alternate_button.empty())
    choices.push_back({&alert.alternate_button, AlertResponse::kAlternate});
  if (!alert.other_button.empty())
    choices.push_back({&alert.other_button, AlertResponse::kOther});

  out_ << "\n== " << alert.message_text << " ==\n"
       << alert.informative_text << "\n";
  for (size_t i = 0; i < choices.size(); ++i)
    out_ << "  " << (i + 1) << ") " << *choices[i].label << "\n";
  if (answer_with_default_) {
    out_ << "-> " << alert.default_button << std::endl;
    return AlertResponse::kDefault;
  }
  for (;;) {
    out_ << "Choose [1]: " << std::flush;
    std::string answer;
    // End of input or a read error takes the default, since asking again on a closed stream would
    // loop forever.
    if (!std::getline(in_, answer))
      return AlertResponse::kDefault;
    boost::algorithm::trim(answer);
    if (answer.empty() || answer == "1")
      return AlertResponse::kDefault;
    for (size_t i = 1; i < choices.size(); ++i) {
      if (answer == std::to_string(i + 1))
        return choices[i].response;
    }
  }
}

}  // namespace desktop
