// Errors of listeners, timers and microtasks: reported as an uncaught
// error's console line with the place the error came from, never thrown on.

// {source, line} of the frame that threw `error` ('' and 0: unknown).
export function errorPlace(error) {
  const stack = error && typeof error.stack === 'string' ? error.stack : '';
  const match = /\(?([^\s()]+):(\d+):\d+\)?\s*$/m.exec(
      stack.split('\n').slice(1).join('\n'));
  return match ? {source: match[1], line: Number(match[2])}
               : {source: '', line: 0};
}

// The window's reportError(error) over natives.console.
export function createErrorReporter(natives) {
  return function reportError(error) {
    const place = errorPlace(error);
    let text;
    try {
      text = error instanceof Error ? error.name + ': ' + error.message
                                    : String(error);
    } catch (e) {
      text = 'an exception that cannot be shown';
    }
    natives.console('error', 'Uncaught ' + text, place.source, place.line);
  };
}
