// Select lists and radio groups as a browser runs them. A select's options
// carry their selectedness in their `selected` attribute (so the painted
// markup shows it); selectedIndex, value and selectedOptions follow it. A
// drop-down select (no `multiple`, size 1) opens its option list on a
// click: the list is painted by the renderer under the select, one row of
// listRowHeight pixels per option, and a click on a row selects that
// option and closes the list. A list box (`multiple` or size > 1) selects
// the clicked row (Ctrl toggles it in a multiple one). Arrow keys change a
// focused select's option and move the checked radio within its group.
// Every change by the user fires input and change.

// Height of one row of an open option list and of a list box, in view
// pixels: the renderer paints rows of the same height.
export const listRowHeight = 18;
// The painted-markup attribute of an open select: the index of the
// highlighted option.
export const openListAttribute = 'data-qor-open';

function optionsOf(select) {
  return Array.from(select.querySelectorAll('option'));
}
function isListBox(select) {
  const size = parseInt(select.getAttribute('size') || '0', 10);
  return select.hasAttribute('multiple') || size > 1;
}
function isEnabled(option) {
  return !option.hasAttribute('disabled') &&
         !(option.parentElement && option.parentElement.localName === 'optgroup' &&
           option.parentElement.hasAttribute('disabled'));
}

// Selected options as the page sees them: a single select without an
// explicitly selected option shows its first.
function selectedOf(select) {
  const options = optionsOf(select);
  const chosen = options.filter((option) => option.hasAttribute('selected'));
  if (select.hasAttribute('multiple')) return chosen;
  if (chosen.length) return [chosen[0]];
  return options.length && !isListBox(select) ? [options[0]] : [];
}

function selectOnly(select, option) {
  for (const other of optionsOf(select)) {
    if (other !== option && other.hasAttribute('selected'))
      other.removeAttribute('selected');
  }
  if (option && !option.hasAttribute('selected')) option.setAttribute('selected', '');
}

// Adds the select and option members the DOM library lacks.
export function installSelectState(dom, accessor) {
  const selectProto = dom.HTMLSelectElement.prototype;
  const optionProto = dom.HTMLOptionElement.prototype;
  accessor(selectProto, 'selectedIndex', function() {
    const chosen = selectedOf(this);
    return chosen.length ? optionsOf(this).indexOf(chosen[0]) : -1;
  }, function(index) {
    selectOnly(this, optionsOf(this)[Number(index)] || null);
  });
  accessor(selectProto, 'value', function() {
    const chosen = selectedOf(this);
    return chosen.length ? chosen[0].value : '';
  }, function(value) {
    selectOnly(this, optionsOf(this).find((o) => o.value === String(value)) || null);
  });
  accessor(selectProto, 'selectedOptions', function() { return selectedOf(this); });
  accessor(selectProto, 'length', function() { return optionsOf(this).length; });
  accessor(selectProto, 'multiple', function() { return this.hasAttribute('multiple'); },
           function(value) { this.toggleAttribute('multiple', !!value); });
  accessor(selectProto, 'type', function() {
    return this.hasAttribute('multiple') ? 'select-multiple' : 'select-one';
  });
  accessor(optionProto, 'value', function() {
    const value = this.getAttribute('value');
    return value !== null ? value : this.textContent.replace(/\s+/g, ' ').trim();
  }, function(value) { this.setAttribute('value', String(value)); });
  accessor(optionProto, 'text', function() {
    return this.textContent.replace(/\s+/g, ' ').trim();
  }, function(value) { this.textContent = String(value); });
  accessor(optionProto, 'index', function() {
    const select = this.closest('select');
    return select ? optionsOf(select).indexOf(this) : 0;
  });
  accessor(optionProto, 'selected', function() {
    const select = this.closest('select');
    return select ? selectedOf(select).includes(this) : this.hasAttribute('selected');
  }, function(value) {
    const select = this.closest('select');
    if (value && select && !select.hasAttribute('multiple')) selectOnly(select, this);
    else this.toggleAttribute('selected', !!value);
  });
}

// env: {document, Event, active() -> focused element, moveFocus(element),
//   elementBox(element) -> [x, y, width, height] in the view or null,
//   isDisabled(element)}
export function createSelectInput(env) {
  const {document, Event} = env;
  let open = null;  // {select, highlighted}

  function fireChange(element) {
    const input = new Event('input', {bubbles: true});
    input.inputType = '';
    element.dispatchEvent(input);
    element.dispatchEvent(new Event('change', {bubbles: true}));
  }

  function choose(select, option) {
    if (!option || !isEnabled(option)) return;
    const before = selectedOf(select);
    selectOnly(select, option);
    if (before.length !== 1 || before[0] !== option) fireChange(select);
  }

  // The option list of the open select: its rows' rectangle in the view.
  function listRect() {
    if (!open || !open.select.isConnected) return null;
    const box = env.elementBox(open.select);
    if (!box) return null;
    const [x, y, width, height] = box;
    return {x, y: y + height, width,
            height: optionsOf(open.select).length * listRowHeight};
  }
  function inside(rect, point) {
    return rect && point.x >= rect.x && point.x < rect.x + rect.width &&
           point.y >= rect.y && point.y < rect.y + rect.height;
  }

  function close() { open = null; }

  // The highlighted option of `select` while its list is open, else null.
  function openIndexOf(select) {
    return open && open.select === select ? open.highlighted : null;
  }

  // A press or release at `point` on `target`, before the page sees it.
  // True when the open list took it (a press or release on the list goes
  // to the list only); a press elsewhere closes another select's list.
  function pointer(kind, target, point, modifiers) {
    const rect = listRect();
    if (open && inside(rect, point)) {
      if (kind === 'up') {
        const select = open.select;
        const row = Math.floor((point.y - rect.y) / listRowHeight);
        close();
        choose(select, optionsOf(select)[row]);
      }
      return true;
    }
    if (kind !== 'down') return false;
    const select = target && target.closest ? target.closest('select') : null;
    if (open && open.select !== select) close();
    return false;
  }

  // The mousedown at `point` on `target` was not cancelled: a list box
  // selects the row there, a drop-down opens or closes its list.
  function pressed(target, point, modifiers) {
    const select = target && target.closest ? target.closest('select') : null;
    if (!select || env.isDisabled(select)) return;
    if (isListBox(select)) {
      const box = env.elementBox(select);
      if (!box) return;
      // Rows start at the top of the box, below its 1 px border.
      const row = Math.floor((point.y - box[1] - 1) / listRowHeight);
      const option = optionsOf(select)[row];
      if (!option || !isEnabled(option)) return;
      if (select.hasAttribute('multiple') && (modifiers.ctrlKey || modifiers.metaKey)) {
        option.toggleAttribute('selected');
        fireChange(select);
      } else if (select.hasAttribute('multiple')) {
        const before = selectedOf(select);
        for (const other of optionsOf(select)) other.toggleAttribute('selected', other === option);
        if (before.length !== 1 || before[0] !== option) fireChange(select);
      } else {
        choose(select, option);
      }
      return;
    }
    if (open) close();
    else open = {select, highlighted: Math.max(0, optionsOf(select).indexOf(selectedOf(select)[0]))};
  }

  function radioGroup(radio) {
    if (!radio.name) return [radio];
    const scope = radio.closest('form') || document;
    return Array.from(scope.querySelectorAll('input[type=radio]')).filter(
        (other) => other.name === radio.name && !env.isDisabled(other) &&
                   (other.closest('form') || document) === scope);
  }

  // A key pressed (its keydown not cancelled) on the focused `target`.
  // True when a select or radio group used it.
  function key(target, name) {
    if (!target) return false;
    if (target.localName === 'select') {
      const select = target;
      const options = optionsOf(select);
      if (open && open.select === select) {
        if (name === 'Tab') {
          close();  // the focus leaves: the list goes with it
          return false;
        }
        if (name === 'Escape') {
          close();
        } else if (name === 'Enter' || name === ' ') {
          const option = options[open.highlighted];
          close();
          choose(select, option);
        } else if (name === 'ArrowDown' || name === 'ArrowUp') {
          const step = name === 'ArrowDown' ? 1 : -1;
          let at = open.highlighted + step;
          while (at >= 0 && at < options.length && !isEnabled(options[at])) at += step;
          if (at >= 0 && at < options.length) open.highlighted = at;
        } else {
          return false;
        }
        return true;
      }
      if (name === 'ArrowDown' || name === 'ArrowUp') {
        const step = name === 'ArrowDown' ? 1 : -1;
        let at = options.indexOf(selectedOf(select)[0]) + step;
        while (at >= 0 && at < options.length && !isEnabled(options[at])) at += step;
        if (at >= 0 && at < options.length) choose(select, options[at]);
        return true;
      }
      return false;
    }
    if (target.localName === 'input' &&
        (target.getAttribute('type') || '').toLowerCase() === 'radio' &&
        ['ArrowDown', 'ArrowRight', 'ArrowUp', 'ArrowLeft'].includes(name)) {
      const group = radioGroup(target);
      const index = group.indexOf(target);
      if (index < 0 || group.length < 2) return true;
      const step = name === 'ArrowDown' || name === 'ArrowRight' ? 1 : -1;
      const next = group[(index + step + group.length) % group.length];
      env.moveFocus(next);
      if (!next.checked) {
        next.checked = true;
        fireChange(next);
      }
      return true;
    }
    return false;
  }

  return {pointer, pressed, key, close, openIndexOf};
}
