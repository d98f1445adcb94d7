// torva's celebration in a browser terminal: xterm.js (the terminal of VS Code,
// Codespaces, JupyterLab and web SSH) in headless Chromium, with and without its image
// add-on, a 14 px font (cells 8.425 pixels across), end to end: the menu, the right
// answer, the celebration, Esc, the menu again.
//
//   node xterm_celebration.mjs TORVA DEMO_DIR [SHOTS_DIR]
//
// With the image add-on (sixel pictures): the picture is whole on the add-on's layer,
// no seam or hole in it from edge to edge, it moves, the prompt in it is white, and
// after Esc nothing of it is left. Without it: the picture in block characters. SHOTS_DIR
// gets a screenshot of each. Exit status 0 when all is well, 1 when not, 77 (skipped)
// when what the test needs is missing (Debian's chromium, this folder's npm packages).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const [torva, demo, shots] = process.argv.slice(2).map((a) => path.resolve(a));
const chromiumPath = process.env.TORVA_CHROMIUM || '/usr/bin/chromium';

function skip(why) {
  console.log(`SKIPPED: ${why}`);
  process.exit(77);
}
if (!fs.existsSync(chromiumPath)) skip(`${chromiumPath} is missing (apt-get install chromium; scripts/install-deps.sh does)`);
const modules = path.join(here, 'node_modules');
for (const m of ['playwright-core', '@xterm/xterm', '@xterm/addon-image'])
  if (!fs.existsSync(path.join(modules, m))) skip(`npm package ${m} is missing (npm ci --prefix tests/browser; scripts/test.sh does)`);
const { chromium } = await import(path.join(modules, 'playwright-core', 'index.mjs'));

const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Headless, with a fresh profile of its own (playwright makes one for every launch), and
// nothing that would reach out to the network.
const browser = await chromium.launch({
  executablePath: chromiumPath,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});

// One run: torva in a terminal of cols x rows, the image add-on or not.
async function run(name, cols, rows, images) {
  console.log(`-- ${name}`);
  const page = await browser.newPage({ viewport: { width: Math.ceil(cols * 8.5) + 40, height: rows * 17 + 40 } });
  await page.setContent('<html><body style="margin:0;background:#000"><div id="t"></div></body></html>');
  await page.addStyleTag({ path: path.join(modules, '@xterm/xterm/css/xterm.css') });
  await page.addScriptTag({ path: path.join(modules, '@xterm/xterm/lib/xterm.js') });
  if (images) await page.addScriptTag({ path: path.join(modules, '@xterm/addon-image/lib/addon-image.js') });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'torva-browser-'));
  for (const f of fs.readdirSync(demo, { withFileTypes: true }))
    if (f.isFile()) fs.copyFileSync(path.join(demo, f.name), path.join(work, f.name));
  const relay = spawn('python3', [path.join(here, 'pty_relay.py'), String(cols), String(rows), '0', '0', torva], {
    cwd: work,
    env: { PATH: '/usr/bin:/bin', HOME: work, LANG: 'C.UTF-8', TERM: 'xterm-256color', SDL_AUDIODRIVER: 'dummy' },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  await page.exposeFunction('toProgram', (s) => relay.stdin.write(Buffer.from(s, 'binary')));
  await page.evaluate(([cols, rows, images]) => {
    const term = new Terminal({ cols, rows, fontSize: 14, fontFamily: 'DejaVu Sans Mono', allowProposedApi: true });
    if (images) term.loadAddon(new ImageAddon.ImageAddon());
    term.open(document.getElementById('t'));
    term.onData((d) => window.toProgram(d));
    term.onBinary((d) => window.toProgram(d));
    window.term = term;
  }, [cols, rows, images]);
  // The program's bytes, in order, into the terminal.
  let writing = Promise.resolve();
  relay.stdout.on('data', (b) => {
    const chunk = b.toString('base64');
    writing = writing.then(() => page.evaluate((s) => new Promise((done) =>
      window.term.write(Uint8Array.from(atob(s), (c) => c.charCodeAt(0)), done)), chunk)).catch((e) => console.log('write failed', e.message));
  });
  const text = () => page.evaluate(() => {
    const b = window.term.buffer.active;
    let s = '';
    for (let i = 0; i < b.length; i++) s += b.getLine(i).translateToString(true) + '\n';
    return s;
  });
  const waitFor = async (what, test, ms = 15000) => {
    const until = Date.now() + ms;  // only bounds a failure
    while (Date.now() < until) {
      if (await test()) return true;
      await sleep(50);
    }
    check(false, `${name}: ${what}`);
    return false;
  };
  const send = (s) => relay.stdin.write(s);

  try {
    if (!await waitFor('the menu', async () => (await text()).includes('Version 2.20'))) return;
    await sleep(500);
    send('\r');
    if (!await waitFor('the first question', async () => (await text()).includes('What is 7 x 8?'))) return;
    await sleep(300);
    send('b\r');
    await sleep(2500);
    if (images) {
      // The add-on's layer: the picture's box, what in it no image covers, the prompt.
      const layer = () => page.evaluate(() => {
        const c = document.querySelector('.xterm-image-layer');
        if (!c) return null;
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let left = c.width, right = -1, top = c.height, bottom = -1;
        for (let y = 0; y < c.height; y++)
          for (let x = 0; x < c.width; x++)
            if (d[(y * c.width + x) * 4 + 3] > 0) {
              left = Math.min(left, x); right = Math.max(right, x);
              top = Math.min(top, y); bottom = Math.max(bottom, y);
            }
        let holes = 0, white = 0, sum = 0;
        for (let y = top; y <= bottom; y++)
          for (let x = left; x <= right; x++) {
            const i = (y * c.width + x) * 4;
            if (d[i + 3] < 255) holes++;
            if (y > top + (bottom - top) * 0.75 && d[i] > 240 && d[i + 1] > 240 && d[i + 2] > 240) white++;
            sum = (sum * 31 + d[i] + 7 * d[i + 1] + 13 * d[i + 2]) % 1000000007;
          }
        return { width: c.width, left, right, top, bottom, holes, white, sum };
      });
      const a = await layer();
      check(a !== null && a.right > a.left, `${name}: a picture on the image layer`);
      if (a && a.right > a.left) {
        check(a.holes === 0, `${name}: no seam or hole in the picture (${a.holes} pixels no image covers)`);
        check(Math.abs((a.right - a.left + 1) / (a.bottom - a.top + 1) - 4 / 3) < 0.05,
              `${name}: the picture keeps its shape (${a.right - a.left + 1} x ${a.bottom - a.top + 1})`);
        check(a.white > 300, `${name}: the prompt in white (${a.white} pixels)`);
        await sleep(700);
        const b = await layer();
        check(b && b.sum !== a.sum, `${name}: the picture moves`);
        check(b && b.holes === 0, `${name}: still no seam or hole a moment later`);
      }
    } else {
      const blocks = (await text()).split('').filter((ch) => ch >= '\u2580' && ch <= '\u259f').length;
      check(blocks > 200, `${name}: the picture in block characters (${blocks} cells)`);
    }
    if (shots) {
      fs.mkdirSync(shots, { recursive: true });
      await page.screenshot({ path: path.join(shots, `${name}.png`) });
    }
    send('\x1b');
    if (await waitFor('the menu after Esc', async () => (await text()).includes('TORVA 2.2'), 5000)) {
      await sleep(300);
      if (images) {
        const left = await page.evaluate(() => {
          const c = document.querySelector('.xterm-image-layer');
          if (!c) return 0;
          const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
          let n = 0;
          for (let i = 3; i < d.length; i += 4) n += d[i] > 0;
          return n;
        });
        check(left === 0, `${name}: nothing of the picture left after Esc (${left} pixels)`);
      }
    }
  } finally {
    send('\x03');
    await sleep(300);
    relay.stdin.end();
    await writing;
    await page.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

try {
  await run('xterm.js-images-80x25', 80, 25, true);
  await run('xterm.js-images-200x60', 200, 60, true);
  await run('xterm.js-80x25', 80, 25, false);
} finally {
  await browser.close();
}
if (failures.length) {
  console.log(`${failures.length} failed`);
  process.exit(1);
}
process.exit(0);
