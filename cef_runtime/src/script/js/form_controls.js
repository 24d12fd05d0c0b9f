// Form controls as page script sees them: the edit state of text fields
// (form_state.js) and selects (select_control.js), checked and type of
// inputs, and the members of <form> (elements, requestSubmit, submit,
// reset), which the DOM library does not give.
import {installFormState, isTextControl} from './form_state.js';
import {installSelectState} from './select_control.js';
import {accessor, define} from './window_members.js';

// Returns the form state of form_state.js.
export function installFormControls(dom, document, Event) {
  const forms = installFormState(dom, () => {});
  const checkedState = new WeakMap();
  const inputProto = dom.HTMLInputElement.prototype;
  accessor(inputProto, 'checked', function() {
    return checkedState.has(this) ? checkedState.get(this)
                                  : this.hasAttribute('checked');
  }, function(value) {
    checkedState.set(this, !!value);
    if (value && this.type === 'radio' && this.name) {
      const scope = this.closest('form') || document;
      for (const other of scope.querySelectorAll('input[type=radio]')) {
        if (other !== this && other.name === this.name) checkedState.set(other, false);
      }
    }
  });
  accessor(inputProto, 'type', function() {
    return (this.getAttribute('type') || 'text').toLowerCase();
  }, function(value) { this.setAttribute('type', value); });
  installSelectState(dom, accessor);
  // The DOM library makes <form> a plain HTMLElement; its members are added
  // there and answer only for forms.
  const elementProto = dom.HTMLElement.prototype;
  function isForm(element) { return element.localName === 'form'; }
  accessor(elementProto, 'elements', function() {
    if (!isForm(this)) return undefined;
    const controls = Array.from(this.querySelectorAll(
        'button, fieldset, input, object, output, select, textarea'));
    for (const control of controls) {
      const key = control.getAttribute('name') || control.getAttribute('id');
      if (key && !(key in controls)) controls[key] = control;
    }
    return controls;
  });
  define(elementProto, 'requestSubmit', function() {
    if (isForm(this))
      this.dispatchEvent(new Event('submit', {bubbles: true, cancelable: true}));
  });
  define(elementProto, 'submit', function() {});
  define(elementProto, 'reset', function() {
    if (!isForm(this) ||
        !this.dispatchEvent(new Event('reset', {bubbles: true, cancelable: true}))) {
      return;
    }
    for (const control of this.querySelectorAll('input, textarea')) {
      checkedState.delete(control);
      if (isTextControl(control)) forms.reset(control);
    }
  });
  return forms;
}
