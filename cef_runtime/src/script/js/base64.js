// atob and btoa, which the DOM library's entity decoder needs before the
// page globals exist, and which pages get as window members.
const alphabet =
    'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

function invalidCharacter(message) {
  const error = new Error(message);
  error.name = 'InvalidCharacterError';
  return error;
}

export function btoa(data) {
  const text = String(data);
  let out = '';
  for (let i = 0; i < text.length; i += 3) {
    const a = text.charCodeAt(i);
    const b = i + 1 < text.length ? text.charCodeAt(i + 1) : 0;
    const c = i + 2 < text.length ? text.charCodeAt(i + 2) : 0;
    if (a > 255 || b > 255 || c > 255)
      throw invalidCharacter('btoa: the string has characters outside Latin1');
    const bits = (a << 16) | (b << 8) | c;
    out += alphabet[(bits >> 18) & 63] + alphabet[(bits >> 12) & 63];
    out += i + 1 < text.length ? alphabet[(bits >> 6) & 63] : '=';
    out += i + 2 < text.length ? alphabet[bits & 63] : '=';
  }
  return out;
}

const decodeTable = new Int16Array(128).fill(-1);
for (let i = 0; i < alphabet.length; ++i) decodeTable[alphabet.charCodeAt(i)] = i;

export function atob(data) {
  let text = String(data).replace(/[\t\n\f\r ]/g, '');
  if (text.length % 4 === 0) text = text.replace(/==?$/, '');
  if (text.length % 4 === 1 || /[^A-Za-z0-9+/]/.test(text))
    throw invalidCharacter('atob: the string is not correctly encoded');
  const bytes = new Uint8Array((text.length * 3) >> 2);
  let bits = 0;
  let count = 0;
  let length = 0;
  for (let i = 0; i < text.length; ++i) {
    bits = ((bits << 6) | decodeTable[text.charCodeAt(i)]) & 0xffffff;
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes[length++] = (bits >> count) & 255;
    }
  }
  let out = '';
  for (let i = 0; i < length; i += 8192)
    out += String.fromCharCode.apply(null, bytes.subarray(i, Math.min(i + 8192, length)));
  return out;
}

if (typeof globalThis.atob !== 'function') globalThis.atob = atob;
if (typeof globalThis.btoa !== 'function') globalThis.btoa = btoa;
