// Reads the PNG screenshots Chromium takes (8-bit RGB or RGBA, not interlaced) into pixels.
'use strict';
const zlib = require('zlib');

function decode(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let off = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (off < buf.length) {
    const len = buf.readUInt32BE(off), type = buf.toString('ascii', off + 4, off + 8);
    const body = buf.subarray(off + 8, off + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0)
        throw new Error('unsupported PNG form');
      channels = colour === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    off += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const px = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride), cur = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? cur[i - channels] : 0, b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = v & 255;
    }
    for (let x = 0; x < width; x++)
      for (let k = 0; k < 3; k++) px[(y * width + x) * 3 + k] = cur[x * channels + k];
    [prev, cur] = [cur, prev];
  }
  return new Image(width, height, px);
}

class Image {
  constructor(w, h, px) { this.w = w; this.h = h; this.px = px; }
  at(x, y) { const i = (y * this.w + x) * 3; return [this.px[i], this.px[i + 1], this.px[i + 2]]; }
  // Pixels in the box x0..x1, y0..y1 for which pred(r, g, b) holds.
  count(x0, y0, x1, y1, pred) {
    let n = 0;
    for (let y = y0; y < y1; y++)
      for (let x = x0; x < x1; x++) { const [r, g, b] = this.at(x, y); if (pred(r, g, b)) n++; }
    return n;
  }
  // Spread of brightness over the picture: 0 for a blank one.
  spread() {
    let sum = 0, sq = 0;
    const n = this.w * this.h;
    for (let i = 0; i < n; i++) {
      const v = (this.px[i * 3] + this.px[i * 3 + 1] + this.px[i * 3 + 2]) / 3;
      sum += v; sq += v * v;
    }
    return Math.sqrt(Math.max(0, sq / n - (sum / n) ** 2));
  }
  // Mean absolute difference per channel against another picture of the same size.
  difference(other) {
    let d = 0;
    for (let i = 0; i < this.px.length; i++) d += Math.abs(this.px[i] - other.px[i]);
    return d / this.px.length;
  }
}

module.exports = { decode };
