// TextEncoder and TextDecoder for UTF-8, the one encoding pages use with
// them here.

export class TextEncoder {
  get encoding() { return 'utf-8'; }

  encode(input = '') {
    const text = String(input);
    const bytes = [];
    for (let i = 0; i < text.length; ++i) {
      let code = text.charCodeAt(i);
      if (code >= 0xd800 && code <= 0xdbff && i + 1 < text.length) {
        const next = text.charCodeAt(i + 1);
        if (next >= 0xdc00 && next <= 0xdfff) {
          code = 0x10000 + ((code - 0xd800) << 10) + (next - 0xdc00);
          ++i;
        }
      }
      if (code >= 0xd800 && code <= 0xdfff) code = 0xfffd;  // lone surrogate
      if (code < 0x80) {
        bytes.push(code);
      } else if (code < 0x800) {
        bytes.push(0xc0 | (code >> 6), 0x80 | (code & 63));
      } else if (code < 0x10000) {
        bytes.push(0xe0 | (code >> 12), 0x80 | ((code >> 6) & 63),
                   0x80 | (code & 63));
      } else {
        bytes.push(0xf0 | (code >> 18), 0x80 | ((code >> 12) & 63),
                   0x80 | ((code >> 6) & 63), 0x80 | (code & 63));
      }
    }
    return new Uint8Array(bytes);
  }
}

export class TextDecoder {
  constructor(label = 'utf-8', options = {}) {
    const name = String(label).trim().toLowerCase();
    if (name !== 'utf-8' && name !== 'utf8' && name !== 'unicode-1-1-utf-8')
      throw new RangeError('TextDecoder: only utf-8 is supported');
    this.fatal = !!(options && options.fatal);
  }

  get encoding() { return 'utf-8'; }

  decode(input) {
    if (input === undefined) return '';
    const bytes = input instanceof ArrayBuffer ? new Uint8Array(input)
        : new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
    let out = '';
    let i = bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf ? 3 : 0;
    const fail = () => {
      if (this.fatal) throw new TypeError('TextDecoder: invalid UTF-8');
      out += '\ufffd';
    };
    while (i < bytes.length) {
      const first = bytes[i];
      const need = first < 0x80 ? 0 : first >= 0xf0 && first < 0xf5 ? 3
          : first >= 0xe0 ? (first < 0xf0 ? 2 : -1)
          : first >= 0xc2 ? 1 : -1;
      if (need < 0) { fail(); ++i; continue; }
      let code = need === 0 ? first : first & (0x3f >> need);
      let ok = i + need < bytes.length;
      for (let k = 1; ok && k <= need; ++k) {
        const next = bytes[i + k];
        if ((next & 0xc0) !== 0x80) ok = false;
        else code = (code << 6) | (next & 63);
      }
      const min = [0, 0x80, 0x800, 0x10000][need];
      if (!ok || code < min || code > 0x10ffff ||
          (code >= 0xd800 && code <= 0xdfff)) {
        fail();
        ++i;
        continue;
      }
      out += String.fromCodePoint(code);
      i += need + 1;
    }
    return out;
  }
}
