// The game's icon, drawn from nothing but arithmetic as the game's pictures are: a ball over a
// column of platforms on the evening sky. Written as PNG with Node's own zlib.
import { deflateSync } from 'node:zlib';

const CRC_TABLE = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  }
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, tail]);
}

export function encodePng(width, height, rgba) {
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) {
    rows[y * (width * 4 + 1)] = 0;
    rgba.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bits per channel
  header[9] = 6; // RGBA
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const mix = (a, b, t) => a + (b - a) * t;
const smooth = (edge, d) => Math.min(1, Math.max(0, 0.5 - d / edge));

// `safe` is the share of the picture the drawing keeps to: 1 for a plain icon, 0.8 for a
// maskable one, whose edge a phone may cut to any shape.
export function drawIcon(size, safe) {
  const rgba = Buffer.alloc(size * size * 4);
  const top = [0x3b, 0x3f, 0x8c];
  const bottom = [0xf2, 0x8c, 0x7a];
  const platforms = [
    { x: 0.5, y: 0.78, r: 0.2, color: [0x2e, 0xc4, 0xb6] },
    { x: 0.38, y: 0.6, r: 0.16, color: [0xff, 0xd1, 0x66] },
    { x: 0.6, y: 0.44, r: 0.13, color: [0xef, 0x47, 0x6f] },
  ];
  const ball = { x: 0.42, y: 0.27, r: 0.1 };
  const edge = 1.5 / size;
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      // Picture coordinates, squeezed into the safe zone around the middle.
      const u = 0.5 + ((px + 0.5) / size - 0.5) / safe;
      const v = 0.5 + ((py + 0.5) / size - 0.5) / safe;
      const t = Math.min(1, Math.max(0, v));
      let c = [mix(top[0], bottom[0], t), mix(top[1], bottom[1], t), mix(top[2], bottom[2], t)];
      for (const p of platforms) {
        // A flat disc seen from the side: an ellipse with a darker rim below.
        const dx = (u - p.x) / p.r;
        const dy = (v - p.y) / (p.r * 0.32);
        const d = (Math.sqrt(dx * dx + dy * dy) - 1) * p.r * 0.32;
        const rim = smooth(edge, (Math.sqrt(dx * dx + ((v - p.y - p.r * 0.08) / (p.r * 0.32)) ** 2) - 1) * p.r * 0.32);
        const body = p.color.map((k) => k * 0.7);
        c = c.map((k, i) => mix(k, body[i], rim));
        c = c.map((k, i) => mix(k, p.color[i], smooth(edge, d)));
      }
      const bx = u - ball.x;
      const by = v - ball.y;
      const bd = Math.sqrt(bx * bx + by * by) - ball.r;
      const light = Math.max(0, 1 - Math.hypot(bx + ball.r * 0.35, by + ball.r * 0.35) / (ball.r * 1.6));
      const ballColor = [255, 255, 255].map((k, i) => mix([0xe8, 0xea, 0xf6][i], k, light));
      c = c.map((k, i) => mix(k, ballColor[i], smooth(edge, bd)));
      const o = (py * size + px) * 4;
      rgba[o] = Math.round(c[0]);
      rgba[o + 1] = Math.round(c[1]);
      rgba[o + 2] = Math.round(c[2]);
      rgba[o + 3] = 255;
    }
  }
  return encodePng(size, size, rgba);
}
