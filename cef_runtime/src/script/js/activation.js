// What a click does beyond its event: the activation behaviour of buttons,
// checkboxes, radios, labels and links, and the implicit submission of a
// form by Enter in a single-line field. Checkboxes and radios change
// before the click is dispatched and change back when it is cancelled, as
// in browsers; nothing else happens for a cancelled click.
import {isTextControl} from './form_state.js';

const labelableTags = ['button', 'input', 'meter', 'output', 'progress',
                       'select', 'textarea'];

export function typeOf(element) {
  return (element.getAttribute('type') || '').toLowerCase();
}
export function isDisabled(element) {
  return ['button', 'input', 'select', 'textarea'].includes(element.localName) &&
         element.hasAttribute('disabled');
}
function isSubmitButton(element) {
  if (element.localName === 'button')
    return (typeOf(element) || 'submit') === 'submit';
  return element.localName === 'input' &&
         (typeOf(element) === 'submit' || typeOf(element) === 'image');
}
function isCheckable(element) {
  return element.localName === 'input' &&
         (typeOf(element) === 'checkbox' || typeOf(element) === 'radio');
}
// The nearest inclusive ancestor with an activation behaviour.
function activationTarget(target) {
  for (let element = target; element; element = element.parentElement) {
    const tag = element.localName;
    if (tag === 'button' || tag === 'label') return element;
    if (tag === 'a' && element.hasAttribute('href')) return element;
    if (tag === 'input' &&
        ['checkbox', 'radio', 'submit', 'image', 'reset', 'button'].includes(
            typeOf(element))) {
      return element;
    }
  }
  return null;
}

// An input event of `inputType` with `data` at `element`.
export function fireInput(Event, element, inputType, data) {
  const event = new Event('input', {bubbles: true});
  event.inputType = inputType;
  event.data = data;
  element.dispatchEvent(event);
}

// env: as createInput's; focusByUser(element, selectAll) gives the focus
// as the user does.
export function createActivation(env, focusByUser) {
  const {document, MouseEvent, Event} = env;

  function labelledControl(label) {
    const id = label.getAttribute('for');
    const control = id !== null
        ? document.getElementById(id)
        : label.querySelector(labelableTags.join(', '));
    return control && labelableTags.includes(control.localName) ? control : null;
  }
  function formOf(element) {
    const id = element.getAttribute('form');
    const owner = id !== null ? document.getElementById(id) : null;
    return owner && owner.localName === 'form' ? owner : element.closest('form');
  }

  // Dispatches a click at `target` and runs the activation behaviour of
  // the element it activates unless a listener cancelled it.
  function click(target, init) {
    const activator = activationTarget(target);
    if (activator && isDisabled(activator)) return false;
    let undo = null;
    let changed = false;
    if (activator && isCheckable(activator)) {
      if (typeOf(activator) === 'checkbox') {
        const before = activator.checked;
        activator.checked = !before;
        undo = () => { activator.checked = before; };
        changed = true;
      } else {
        const group = activator.name
            ? Array.from((formOf(activator) || document).querySelectorAll(
                  'input[type=radio]'))
                  .filter((other) => other.name === activator.name)
            : [activator];
        const before = group.map((radio) => radio.checked);
        changed = !activator.checked;
        activator.checked = true;
        undo = () => group.forEach((radio, i) => { radio.checked = before[i]; });
      }
    }
    const event = new MouseEvent('click', Object.assign({}, init, {
      bubbles: true, cancelable: true, view: env.w}));
    if (!target.dispatchEvent(event)) {
      if (undo) undo();
      return false;
    }
    if (activator) activate(activator, changed, init);
    return true;
  }

  function activate(element, changed, init) {
    if (isCheckable(element)) {
      if (changed) {
        fireInput(Event, element, '', null);
        element.dispatchEvent(new Event('change', {bubbles: true}));
      }
      return;
    }
    const tag = element.localName;
    if (tag === 'a') {
      env.navigate(element.getAttribute('href'));
      return;
    }
    if (tag === 'label') {
      const control = labelledControl(element);
      if (!control || isDisabled(control)) return;
      if (isTextControl(control) || control.localName === 'select') {
        focusByUser(control, false);
      } else {
        if (env.isFocusable(control)) focusByUser(control, false);
        click(control, init);
      }
      return;
    }
    const form = formOf(element);
    if (!form) return;
    if (isSubmitButton(element)) form.requestSubmit();
    else if (typeOf(element) === 'reset') form.reset();
  }

  // Enter in a single-line field: the form's default button is clicked, or
  // the form is submitted when the field is its only one.
  function submitImplicitly(field) {
    const form = formOf(field);
    if (!form) return;
    const controls = Array.from(form.querySelectorAll('button, input'));
    const button = controls.find(isSubmitButton);
    if (button) {
      if (!isDisabled(button)) click(button, {});
      return;
    }
    const fields = controls.filter(
        (control) => control.localName === 'input' && isTextControl(control));
    if (fields.length === 1) form.requestSubmit();
  }

  return {click, submitImplicitly};
}
