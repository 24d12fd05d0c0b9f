// The DOM work of the table benchmark, run in our frame context and under
// Node.js alike: build a 1,000-row table with createElement, query it,
// change classes. Evaluates to the number of marked rows (500).
(function() {
  var table = document.createElement('table');
  var body = document.createElement('tbody');
  for (var i = 0; i < 1000; ++i) {
    var row = document.createElement('tr');
    row.className = i % 2 ? 'odd' : 'even';
    for (var j = 0; j < 3; ++j) {
      var cell = document.createElement('td');
      cell.textContent = 'r' + i + 'c' + j;
      row.appendChild(cell);
    }
    body.appendChild(row);
  }
  table.appendChild(body);
  document.body.appendChild(table);
  var odd = table.querySelectorAll('tr.odd');
  for (var k = 0; k < odd.length; ++k) odd[k].classList.add('marked');
  var marked = table.querySelectorAll('.marked').length;
  table.remove();
  return marked;
})()
