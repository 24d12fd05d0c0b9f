// The sample assessment's interface: a small single-page application that
// builds everything from script with the DOM. A question list to move
// between items, one item at a time (a text answer in the field with id
// "answer", multiple-choice items with radio buttons), a progress line,
// the answers kept in the page's state and in sessionStorage (so a reload
// keeps them), and a summary when the student submits.
var SampleApp = (function() {
  var storageKey = "sample-assessment-answers";
  var items = [
    { id: "q1", kind: "text", prompt: "Question 1: what is 6 x 7?" },
    { id: "q2", kind: "choice", prompt: "Question 2: which number is prime?",
      choices: ["21", "23", "25", "27"] },
    { id: "q3", kind: "choice", prompt: "Question 3: how many sides has a hexagon?",
      choices: ["5", "6", "8"] }
  ];
  var state = { current: 0, answers: {}, submitted: false };
  var view = {};

  function log(text) { console.log("app: " + text); }

  function element(tag, attributes, text) {
    var made = document.createElement(tag);
    Object.keys(attributes || {}).forEach(function(name) {
      made.setAttribute(name, attributes[name]);
    });
    if (text !== undefined) made.textContent = text;
    return made;
  }

  function restore() {
    try {
      var saved = JSON.parse(sessionStorage.getItem(storageKey) || "{}");
      if (saved && typeof saved === "object") state.answers = saved;
    } catch (e) {
      state.answers = {};
    }
  }

  function save() {
    sessionStorage.setItem(storageKey, JSON.stringify(state.answers));
  }

  function answeredCount() {
    return items.filter(function(item) {
      return (state.answers[item.id] || "") !== "";
    }).length;
  }

  function answer(item, value) {
    state.answers[item.id] = value;
    save();
    log("answered " + item.id + " = " + JSON.stringify(value));
    render();
  }

  // One section per item; only the current one is shown.
  function buildItem(item, index) {
    var section = element("div", { id: "item-" + item.id, "class": "item" });
    section.appendChild(element("p", { "class": "prompt" }, item.prompt));
    if (item.kind === "text") {
      // The text answer field of the page's markup (with its label) moves
      // into its item.
      var field = document.getElementById("answer");
      var label = field.parentNode;
      field.addEventListener("change", function() { answer(item, field.value); });
      section.appendChild(label);
    } else {
      item.choices.forEach(function(choice, n) {
        var line = element("p", { "class": "choice" });
        var radio = element("input", { type: "radio", name: item.id,
                                       id: item.id + "-" + n, value: choice });
        radio.addEventListener("change", function() {
          if (radio.checked) answer(item, choice);
        });
        line.appendChild(radio);
        line.appendChild(element("label", { "for": radio.id }, " " + choice));
        section.appendChild(line);
      });
    }
    section.dataset.index = String(index);
    return section;
  }

  function build() {
    var root = document.getElementById("app");
    view.progress = element("p", { id: "progress" });
    view.list = element("table", { id: "question-list" });
    var row = element("tr");
    view.links = items.map(function(item, index) {
      var cell = element("td");
      var button = element("button", { type: "button", id: "go-" + item.id },
                           String(index + 1));
      button.addEventListener("click", function() { go(index); });
      cell.appendChild(button);
      row.appendChild(cell);
      return button;
    });
    view.list.appendChild(row);
    view.sections = items.map(buildItem);
    var controls = element("p", { id: "controls" });
    view.previous = element("button", { type: "button", id: "previous" }, "Previous");
    view.next = element("button", { type: "button", id: "next" }, "Next");
    view.submit = element("button", { type: "button", id: "submit" }, "Submit");
    view.previous.addEventListener("click", function() { go(state.current - 1); });
    view.next.addEventListener("click", function() { go(state.current + 1); });
    view.submit.addEventListener("click", submit);
    [view.previous, view.next, view.submit].forEach(function(button) {
      controls.appendChild(button);
      controls.appendChild(document.createTextNode(" "));
    });
    view.summary = element("div", { id: "summary" });
    [view.progress, view.list].concat(view.sections, [controls, view.summary])
        .forEach(function(part) { root.appendChild(part); });
  }

  function render() {
    view.progress.textContent = "Item " + (state.current + 1) + " of " +
        items.length + ", " + answeredCount() + " answered" +
        (state.submitted ? ", submitted" : "");
    view.sections.forEach(function(section, index) {
      section.style.display = index === state.current ? "block" : "none";
    });
    view.links.forEach(function(button, index) {
      var item = items[index];
      button.className = (index === state.current ? "current" : "") +
          ((state.answers[item.id] || "") !== "" ? " answered" : "");
    });
    items.forEach(function(item) {
      var value = state.answers[item.id] || "";
      if (item.kind === "text") {
        document.getElementById("answer").value = value;
      } else {
        item.choices.forEach(function(choice, n) {
          document.getElementById(item.id + "-" + n).checked = choice === value;
        });
      }
    });
    view.previous.disabled = state.current === 0;
    view.next.disabled = state.current === items.length - 1;
  }

  function go(index) {
    if (index < 0 || index >= items.length || index === state.current) return;
    state.current = index;
    log("item " + (index + 1) + " of " + items.length);
    render();
  }

  function submit() {
    state.submitted = true;
    var summary = items.map(function(item) {
      return { item: item.id, answer: state.answers[item.id] || "" };
    });
    view.summary.textContent = "";
    view.summary.appendChild(element("h2", {}, "Summary"));
    var table = element("table", { id: "summary-table" });
    summary.forEach(function(entry, index) {
      var row = element("tr");
      row.appendChild(element("td", {}, "Item " + (index + 1)));
      row.appendChild(element("td", {}, entry.answer || "(no answer)"));
      table.appendChild(row);
    });
    view.summary.appendChild(table);
    render();
    log("submitted " + answeredCount() + " of " + items.length + " answers");
    document.dispatchEvent(new CustomEvent("assessment-submitted",
                                           { detail: summary }));
  }

  function start() {
    restore();
    build();
    render();
    log("built " + items.length + " items, " + answeredCount() +
        " answered so far");
  }

  return {
    start: start,
    go: go,
    submit: submit,
    // For the demo: what a student's typing and clicks would do.
    type: function(text) {
      var field = document.getElementById("answer");
      field.value = text;
      field.dispatchEvent(new Event("change", { bubbles: true }));
    },
    choose: function(itemId, n) {
      document.getElementById(itemId + "-" + n).click();
    },
    state: state
  };
})();
document.addEventListener("DOMContentLoaded", SampleApp.start);
