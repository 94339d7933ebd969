// Builds the bundle's images and the weather-code tables from three npm
// packages (Meteocons for the weather art, Tabler Icons for the glyphs,
// svg-country-flags for the nations' flags) and from shapes drawn here.
//
//   node make-images.mjs PACKAGES_DIR RESOURCES_DIR PNG_SOURCES_DIR
//
// PACKAGES_DIR holds the unpacked packages (build-images.sh prepares it).
// SVG images are written straight into RESOURCES_DIR/images; the images that
// must be bitmaps (patterns, and the names the screens ask for with ".png")
// are written as SVG into PNG_SOURCES_DIR together with manifest.txt, which
// tavrelo_svg2png turns into RESOURCES_DIR/images/*.png.
import fs from 'node:fs';
import path from 'node:path';

const [pkgDir, resDir, pngSrcDir] = process.argv.slice(2);
if (!pkgDir || !resDir || !pngSrcDir) {
    console.error('usage: node make-images.mjs PACKAGES_DIR RESOURCES_DIR PNG_SOURCES_DIR');
    process.exit(2);
}
const meteoDir = path.join(pkgDir, 'weather-icons/package/design/fill/animation-ready');
const tablerDir = path.join(pkgDir, 'tabler-icons/package/icons');
const flagsDir = path.join(pkgDir, 'svg-country-flags/package/png100px');
const imgDir = path.join(resDir, 'images');

fs.rmSync(imgDir, { recursive: true, force: true });
fs.mkdirSync(imgDir, { recursive: true });
fs.rmSync(pngSrcDir, { recursive: true, force: true });
fs.mkdirSync(pngSrcDir, { recursive: true });
const manifest = [];

function writeSvg(name, svg) {
    fs.writeFileSync(path.join(imgDir, `${name}.svg`), svg + '\n');
}
// `file` is the bundle file name, ".png" included.
function writePng(file, w, h, svg) {
    const src = path.join(pngSrcDir, file.replace(/\.png$/, '.svg'));
    fs.writeFileSync(src, svg + '\n');
    manifest.push(`${src} ${path.join(imgDir, file)} ${w} ${h}`);
}
// A document of w x h points whose view box is that size too (some readers
// size a picture by its width and height, others by its view box); the body,
// drawn in the coordinates of `viewBox`, is scaled into it.
function svgDoc(w, h, viewBox, body, extra = '') {
    const [x, y, vw, vh] = viewBox.split(/\s+/).map(Number);
    const sx = +(w / vw).toFixed(6), sy = +(h / vh).toFixed(6);
    const inner = sx === 1 && sy === 1 && x === 0 && y === 0 ? body
        : `<g transform="scale(${sx} ${sy}) translate(${-x} ${-y})">${body}</g>`;
    return `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" `
        + `width="${w}" height="${h}" viewBox="0 0 ${w} ${h}"${extra}>${inner}</svg>`;
}

// ---------------------------------------------------------------- Meteocons

// One frame of an animated transform, as a static transform: a rotation at its
// start; a drift to and fro (first value = last) at rest in the middle; a
// fall (precipitation) part of the way down, below the cloud, where the
// animation shows it.
function frozenTransform(type, values) {
    const v = values.split(';').map((x) => x.trim().split(/[\s,]+/).map(Number));
    if (type === 'rotate')
        return `rotate(${v[0].join(' ')})`;
    if (type !== 'translate')
        return '';
    const same = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);
    let p;
    if (v.length > 2 && same(v[0], v[v.length - 1]))
        p = v[0].map((_, i) => v.slice(0, -1).reduce((s, x) => s + (x[i] || 0), 0) / (v.length - 1));
    else {
        const t = v.length > 2 ? 0.25 : 0.5; // position along the values list
        const f = t * (v.length - 1), k = Math.min(Math.floor(f), v.length - 2), r = f - k;
        p = v[k].map((x, i) => x + ((v[k + 1][i] || 0) - x) * r);
    }
    return `translate(${p.map((x) => +x.toFixed(2)).join(' ')})`;
}
// Replaces each animation element by its frozen effect on the element that it
// animates (its parent); colour, opacity and gradient animations simply go.
function freezeAnimations(s) {
    const tokens = s.split(/(<[^>]+>)/).filter((t) => t !== '');
    const out = [], stack = [], transforms = new Map();
    for (const t of tokens) {
        if (/^<animate/.test(t)) {
            const parent = stack[stack.length - 1];
            const attr = (n) => (t.match(new RegExp(`\\b${n}="([^"]*)"`)) || [])[1];
            if (attr('attributeName') === 'transform') {
                const tr = frozenTransform(attr('type'), attr('values') || '');
                if (tr && parent !== undefined)
                    transforms.set(parent, [...(transforms.get(parent) || []), tr]);
            } else if (attr('attributeName') === 'stroke-dashoffset' && parent !== undefined) {
                // a stroke drawn by a moving dash pattern: show it whole
                out[parent] = out[parent].replace(/\sstroke-dasharray="[^"]*"/, '');
            }
            if (!t.endsWith('/>'))
                stack.push(-1); // its closing tag pops this
            continue;
        }
        if (/^<\/animate/.test(t)) {
            stack.pop();
            continue;
        }
        if (/^<\//.test(t))
            stack.pop();
        else if (/^<[^!?]/.test(t) && !t.endsWith('/>'))
            stack.push(out.length);
        out.push(t);
    }
    for (const [i, trs] of transforms) {
        const tag = out[i];
        const m = tag.match(/\stransform="([^"]*)"/);
        const value = (m ? [m[1], ...trs] : trs).join(' ');
        out[i] = m ? tag.replace(m[0], ` transform="${value}"`)
            : tag.replace(/^<(\w+)/, `<$1 transform="${value}"`);
    }
    return out.join('');
}

// The static art of a Meteocons icon: its animations frozen, whitespace
// squeezed, and gradient references that the file forgot to define pointed at
// a defined one.
function meteo(name) {
    let s = fs.readFileSync(path.join(meteoDir, `${name}.svg`), 'utf8');
    s = s.replace(/<!--[\s\S]*?-->/g, '');
    s = s.replace(/>\s+</g, '><').trim();
    s = freezeAnimations(s);
    const ids = new Set([...s.matchAll(/\bid="([^"]+)"/g)].map((m) => m[1]));
    const gradients = [...s.matchAll(/<linearGradient\b[^>]*\bid="([^"]+)"/g)].map((m) => m[1]);
    s = s.replace(/url\(#([^)]+)\)/g, (m, id) =>
        ids.has(id) || !gradients.length ? m : `url(#${gradients[gradients.length - 1]})`);
    const body = s.replace(/^<svg\b[^>]*>/, '').replace(/<\/svg>$/, '');
    return body;
}
// Ids made unique per use, so that two icons can share one document.
function prefixIds(body, p) {
    return body.replace(/\bid="([^"]+)"/g, `id="${p}$1"`)
        .replace(/url\(#([^)]+)\)/g, `url(#${p}$1)`)
        .replace(/xlink:href="#([^"]+)"/g, `xlink:href="#${p}$1"`);
}
// The white cloud of an icon turned into a heavy grey one.
function darkCloud(body) {
    return body.replace(/#f3f7fe/gi, '#9ca3af').replace(/#deeafb/gi, '#6b7280')
        .replace(/#e6effc/gi, '#848b98');
}

// Weather symbol codes of the data service, the same codes that the weather
// report form posts for the user's choice (its picker offers 1, 3, 8, 9, 10,
// 11, 12, 13, 14, 17 and 18, with the words given here), so that a report
// shows on every screen with the picture of what the user chose. Codes above
// 100 are the night pictures of the code less 100 and share its words (the
// app reads 101 as 1).
// Columns: code, Italian, English, Meteocons picture, dark cloud.
const weather = [
    [1, 'Sereno', 'Clear sky', 'clear-day'],
    [2, 'Nuvoloso con schiarite', 'Cloudy with sunny spells', 'overcast-day'],
    [3, 'Poco nuvoloso', 'Partly cloudy', 'partly-cloudy-day'],
    [4, 'Nuvoloso', 'Cloudy', 'cloudy'],
    [5, 'Rovesci', 'Showers', 'partly-cloudy-day-rain'],
    [6, 'Foschia', 'Mist', 'haze'],
    [7, 'Rovesci temporaleschi', 'Thundery showers', 'thunderstorms-day-rain'],
    [8, 'Coperto', 'Overcast', 'overcast'],
    [9, 'Pioggia debole', 'Light rain', 'drizzle'],
    [10, 'Pioggia', 'Rain', 'rain'],
    [11, 'Neve moderata o forte', 'Moderate or heavy snow', 'snow', true],
    [12, 'Pioggia mista a neve', 'Sleet', 'sleet'],
    [13, 'Temporale', 'Thunderstorm', 'thunderstorms-rain'],
    [14, 'Nebbia', 'Fog', 'fog'],
    [15, 'Rovesci di neve', 'Snow showers', 'partly-cloudy-day-snow'],
    [16, 'Temporale secco', 'Dry thunderstorm', 'thunderstorms'],
    [17, 'Grandine', 'Hail', 'hail'],
    [18, 'Neve debole', 'Light snow', 'snow'],
    [19, 'Pioggia forte', 'Heavy rain', 'rain', true],
    [20, 'Temporale con neve', 'Thundersnow', 'thunderstorms-snow'],
    [21, 'Ventoso', 'Windy', 'wind'],
    [22, 'Tromba d\'aria', 'Tornado', 'tornado'],
    [23, 'Pioviggine e schiarite', 'Drizzle and sunny spells', 'partly-cloudy-day-drizzle'],
    [24, 'Nebbia in banchi', 'Fog patches', 'partly-cloudy-day-fog'],
    [101, 'Sereno', 'Clear sky', 'clear-night'],
    [102, 'Nuvoloso con schiarite', 'Cloudy with sunny spells', 'overcast-night'],
    [103, 'Poco nuvoloso', 'Partly cloudy', 'partly-cloudy-night'],
    [105, 'Rovesci', 'Showers', 'partly-cloudy-night-rain'],
    [107, 'Rovesci temporaleschi', 'Thundery showers', 'thunderstorms-night-rain'],
    [115, 'Rovesci di neve', 'Snow showers', 'partly-cloudy-night-snow'],
    [123, 'Pioviggine e schiarite', 'Drizzle and sunny spells', 'partly-cloudy-night-drizzle'],
    [124, 'Nebbia in banchi', 'Fog patches', 'partly-cloudy-night-fog'],
];
// The last column names the picture each row is drawn from ("+dark" for the
// heavy grey cloud), so that what a code shows can be checked without
// looking at it.
const tsv = ['code\tdescrizione\tdescription\timage\tbigImage\tart'];
for (const [code, it, en, src, dark] of weather) {
    const body = dark ? darkCloud(meteo(src)) : meteo(src);
    // Small symbols sit in 18-25 point cells: the art is cropped close.
    writeSvg(`w${code}`, svgDoc(32, 32, '5 5 54 54', body));
    writeSvg(`w${code}-big`, svgDoc(64, 64, '1 1 62 62', body));
    tsv.push([code, it, en, `w${code}`, `w${code}-big`, dark ? `${src}+dark` : src].join('\t'));
}
fs.writeFileSync(path.join(resDir, 'weather-codes.tsv'), tsv.join('\n') + '\n');

// ------------------------------------------------------------------ Tabler

// A Tabler outline glyph (24 x 24 grid) as a group of paths in one colour.
function tabler(name, color, width = 2, variant = 'outline') {
    let s = fs.readFileSync(path.join(tablerDir, variant, `${name}.svg`), 'utf8');
    s = s.replace(/<!--[\s\S]*?-->/g, '').replace(/\s+/g, ' ');
    let inner = s.replace(/^.*?<svg\b[^>]*>/, '').replace(/<\/svg>\s*$/, '');
    inner = inner.replace(/<path stroke="none" d="M0 0h24v24H0z" fill="none" ?\/>/, '').trim();
    inner = inner.replace(/currentColor/g, color);
    if (variant === 'filled')
        return `<g fill="${color}" stroke="none">${inner}</g>`;
    return `<g fill="none" stroke="${color}" stroke-width="${width}" stroke-linecap="round" `
        + `stroke-linejoin="round">${inner}</g>`;
}
// Drawn here in Tabler's style: a surfboard riding a wave.
const surfGlyph = (color, width = 2) =>
    `<g fill="none" stroke="${color}" stroke-width="${width}" stroke-linecap="round" stroke-linejoin="round">`
    + '<path d="M5.5 16.5c2.5-6 7.5-11 14-13c-1.5 6.5-6.5 11.5-14 13z"/><path d="M9.5 12.5l3 3"/>'
    + '<path d="M3 20.5c1.5-1 3-1 4.5 0s3 1 4.5 0s3-1 4.5 0s3 1 4.5 0"/></g>';

function shade(hex, f) {
    const n = parseInt(hex.slice(1), 16);
    const c = [n >> 16, (n >> 8) & 255, n & 255].map((v) =>
        Math.round(f >= 0 ? v + (255 - v) * f : v * (1 + f)));
    return '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('');
}
// A rounded square in `color` with a soft gloss and a white glyph (the glyph
// drawn on the 24 x 24 grid, shrunk into the middle).
function badgeBody(color, glyph, id = 'g') {
    return `<defs><linearGradient id="${id}" x1="0" y1="0" x2="0" y2="1">`
        + `<stop offset="0" stop-color="${shade(color, 0.25)}"/><stop offset="1" stop-color="${shade(color, -0.2)}"/>`
        + `</linearGradient><linearGradient id="${id}h" x1="0" y1="0" x2="0" y2="1">`
        + '<stop offset="0" stop-color="#ffffff" stop-opacity="0.35"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/>'
        + '</linearGradient></defs>'
        + `<rect x="1" y="1" width="30" height="30" rx="7" fill="url(#${id})" stroke="${shade(color, -0.35)}" stroke-width="0.75"/>`
        + `<path d="M8 1.5h16a6.5 6.5 0 0 1 6.5 6.5v5c-5 2-24 2-29 0v-5a6.5 6.5 0 0 1 6.5-6.5z" fill="url(#${id}h)"/>`
        + `<g transform="translate(5 5) scale(0.9167)">${glyph}</g>`;
}
const badge = (size, color, glyph) => svgDoc(size, size, '0 0 32 32', badgeBody(color, glyph));

// Location type icons (list rows, 0 to 9) and the search categories.
const types = {
    citta: ['#3b82f6', tabler('building-community', '#fff')],
    ombrellone: ['#f59e0b', tabler('beach', '#fff')],
    mare: ['#0ea5e9', tabler('ripple', '#fff')],
    surf: ['#14b8a6', surfGlyph('#fff')],
    snow: ['#6366f1', tabler('snowflake', '#fff')],
    autostrada: ['#16a34a', tabler('road', '#fff')],
    tratto: ['#0f766e', tabler('route', '#fff')],
    casello: ['#ca8a04', tabler('barrier-block', '#fff')],
    webcam: ['#64748b', tabler('device-cctv', '#fff')],
    realtime: ['#ef4444', tabler('messages', '#fff')],
    world2: ['#2563eb', tabler('world', '#fff')],
};
for (const [name, [color, glyph]] of Object.entries(types))
    writeSvg(name, badge(32, color, glyph));
// Italy: the tricolour on the same rounded square.
writeSvg('italia', svgDoc(32, 32, '0 0 32 32',
    '<defs><linearGradient id="h" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff" stop-opacity="0.35"/>'
    + '<stop offset="1" stop-color="#fff" stop-opacity="0"/></linearGradient></defs>'
    + '<rect x="1" y="1" width="10" height="30" rx="7" fill="#009246"/><rect x="8" y="1" width="3" height="30" fill="#009246"/>'
    + '<rect x="11" y="1" width="10" height="30" fill="#f4f5f0"/>'
    + '<rect x="21" y="1" width="10" height="30" rx="7" fill="#ce2b37"/><rect x="21" y="1" width="3" height="30" fill="#ce2b37"/>'
    + '<path d="M8 1.5h16a6.5 6.5 0 0 1 6.5 6.5v5c-5 2-24 2-29 0v-5a6.5 6.5 0 0 1 6.5-6.5z" fill="url(#h)"/>'
    + '<rect x="1" y="1" width="30" height="30" rx="7" fill="none" stroke="#5b6270" stroke-width="0.75"/>'));
// The Home header's pictures in place of the weather symbol (50 x 50).
writeSvg('webcamBig', badge(50, '#64748b', tabler('device-cctv', '#fff', 1.75)));
writeSvg('realtimeBig', badge(50, '#ef4444', tabler('messages', '#fff', 1.75)));

// Tab bar images: light glyphs for the black tab bar.
const tab = (glyph) => svgDoc(30, 30, '0 0 24 24', glyph);
writeSvg('home', tab(tabler('home', '#ffffff', 1.75)));
writeSvg('preferiti', tab(tabler('star', '#ffffff', 1.75)));
writeSvg('search', tab(tabler('search', '#ffffff', 1.75)));
writeSvg('geoloc', tab(tabler('current-location', '#ffffff', 1.75)));
writeSvg('altro', tab(tabler('dots', '#ffffff', 3)));

// The more tab's eight services (57 x 57 buttons).
const more = {
    altroVideo: ['#ef4444', 'video'],
    altroSatellite: ['#6366f1', 'satellite'],
    altroRadar: ['#10b981', 'radar'],
    altroTraffico: ['#f59e0b', 'traffic-lights'],
    altroSegnala: ['#ec4899', 'pencil'],
    altroContattaci: ['#3b82f6', 'mail'],
    altroInfo: ['#0ea5e9', 'info-circle'],
    altroImpostazioni: ['#64748b', 'settings'],
};
for (const [name, [color, icon]] of Object.entries(more))
    writeSvg(name, badge(57, color, tabler(icon, '#fff', 1.75)));

// Small pictures of the screens.
writeSvg('preferitiGray', svgDoc(22, 22, '0 0 24 24',
    tabler('star', '#d1d5db', 0, 'filled').replace('stroke="none"', 'stroke="#4b5563" stroke-width="1"')));
writeSvg('orologio', svgDoc(16, 16, '0 0 24 24', tabler('clock', '#ffffff', 2)));
writeSvg('brokenImage', svgDoc(96, 96, '0 0 24 24', tabler('photo-x', '#9ca3af', 1.25)));
writeSvg('trafficoDefault', badge(32, '#f59e0b', tabler('alert-triangle', '#fff')));
writeSvg('impianti', svgDoc(44, 44, '0 0 24 24', tabler('aerial-lift', '#dbeafe', 1.5)));
writeSvg('snowBig', svgDoc(44, 44, '6 6 52 52', meteo('snowflake')));
writeSvg('termometro', svgDoc(32, 32, '10 6 44 52', meteo('thermometer')));
writeSvg('icoSole', svgDoc(48, 48, '4 4 56 56', meteo('clear-day')));
writeSvg('icoLuna', svgDoc(48, 48, '8 8 48 48', meteo('clear-night')));

// Hourly toggle of the forecast pages: a clock face with the step it switches
// to, 1 hour ("clock1") or 3 hours ("clock3").
const digit = {
    1: '<path d="M10.6 9.6l1.9-1.6v8"/>',
    3: '<path d="M9.8 8.3h4.3l-2.4 3c1.6 0 2.6 1 2.6 2.3c0 1.4-1.1 2.4-2.6 2.4c-0.9 0-1.6-0.3-2.1-0.9"/>',
};
const clock = (n) => svgDoc(22, 22, '0 0 24 24',
    '<g fill="none" stroke="#ffffff" stroke-linecap="round" stroke-linejoin="round">'
    + '<circle cx="12" cy="12" r="10" stroke-width="1.75"/>'
    + '<path d="M12 2.8v1.6M21.2 12h-1.6M12 21.2v-1.6M2.8 12h1.6" stroke-width="1.5"/>'
    + `<g stroke-width="1.9">${digit[n]}</g></g>`);
writeSvg('clock1', clock(1));
writeSvg('clock3', clock(3));
writePng('clock1_rib.png', 22, 22, clock(1));

// ------------------------------------------------------------ backgrounds

const glass = (w, h, top, bottom, id = 'b') =>
    `<defs><linearGradient id="${id}" x1="0" y1="0" x2="0" y2="1">`
    + `<stop offset="0" stop-color="${top}"/><stop offset="1" stop-color="${bottom}"/></linearGradient>`
    + `<linearGradient id="${id}h" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff" stop-opacity="0.28"/>`
    + '<stop offset="1" stop-color="#ffffff" stop-opacity="0.04"/></linearGradient></defs>';

// Home header, 310 x 121 and the small 310 x 67 of roads and webcams; the
// highlighted state is lighter. The box ends at `box` points: the panel below
// the header starts right under it, so the picture's lower part stays clear.
function header(w, h, box, pressed) {
    const [top, bottom] = pressed ? ['#5b9be0', '#2a68b3'] : ['#3674bf', '#143f78'];
    const r = 10;
    return svgDoc(w, h, `0 0 ${w} ${h}`, glass(w, box, top, bottom)
        + `<rect x="0.5" y="0.5" width="${w - 1}" height="${box - 1}" rx="${r}" fill="url(#b)" fill-opacity="0.88" `
        + 'stroke="#9cc3f0" stroke-opacity="0.6"/>'
        + `<path d="M${r + 1} 1.5h${w - 2 * r - 2}a${r - 1} ${r - 1} 0 0 1 ${r - 1} ${r - 1}v${box * 0.3}`
        + `c-${w * 0.3} 10 -${w * 0.7} 10 -${w - 3} 0v-${box * 0.3}a${r - 1} ${r - 1} 0 0 1 ${r - 1} -${r - 1}z" fill="url(#bh)"/>`,
    ' preserveAspectRatio="none"');
}
writeSvg('headerNormal', header(310, 121, 92, false));
writeSvg('headerSelected', header(310, 121, 92, true));
writeSvg('headerNormal_small', header(310, 67, 52, false));
writeSvg('headerSelected_small', header(310, 67, 52, true));

// Day buttons of the sea, snow and road-section panels (50 x 50, stretched).
writeSvg('buttonBG', svgDoc(50, 50, '0 0 50 50', glass(50, 50, '#3f82d6', '#184c90')
    + '<rect x="0.75" y="0.75" width="48.5" height="48.5" rx="8" fill="url(#b)" stroke="#a9cbf2" stroke-opacity="0.7" stroke-width="1.5"/>'
    + '<path d="M9 2h32a7 7 0 0 1 7 7v11c-10 4-36 4-46 0v-11a7 7 0 0 1 7-7z" fill="url(#bh)"/>',
' preserveAspectRatio="none"'));

// Forecast detail overlay: its whole background, the frame of its table.
// Light grey under the black captions and values (well above 4.5 : 1), with
// a blue band under the white title of the detail.
writeSvg('sfondoPrevisioni', svgDoc(320, 367, '0 0 320 367',
    '<defs><linearGradient id="b" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#f2f3f5"/>'
    + '<stop offset="1" stop-color="#d5d9df"/></linearGradient>'
    + '<linearGradient id="t" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1d5299"/>'
    + '<stop offset="1" stop-color="#123f7a"/></linearGradient></defs>'
    + '<rect width="320" height="367" fill="url(#b)"/>'
    + '<rect width="320" height="42" fill="url(#t)"/>'
    + '<rect x="0.5" y="0.5" width="319" height="366" fill="none" stroke="#518bcb" stroke-opacity="0.8"/>',
' preserveAspectRatio="none"'));
writeSvg('sfondoDettaglio', svgDoc(300, 254, '0 0 300 254',
    '<defs><linearGradient id="b" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#f2f3f5"/>'
    + '<stop offset="1" stop-color="#d9dce1"/></linearGradient></defs>'
    + '<rect x="1" y="1" width="298" height="252" rx="12" fill="url(#b)" stroke="#518bcb" stroke-width="1.5"/>',
' preserveAspectRatio="none"'));

// The first-use hint balloon (250 x 50): a note below the header, its tail
// pointing up at it; the hint's text sits in its lower 40 points.
writeSvg('Fumetto', svgDoc(250, 50, '0 0 250 50',
    '<defs><linearGradient id="b" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fffbe6"/>'
    + '<stop offset="1" stop-color="#fde68a"/></linearGradient></defs>'
    + '<path d="M10 9h22l8-8l8 8h192a9 9 0 0 1 9 9v22a9 9 0 0 1-9 9h-230a9 9 0 0 1-9-9v-22a9 9 0 0 1 9-9z" '
    + 'fill="url(#b)" stroke="#c99a1e" stroke-width="1.25" stroke-linejoin="round"/>'));

// Road sign of roads, road sections and toll booths: an Italian motorway sign;
// the road code is written over it by the screen.
writeSvg('cartelloAutostrada', svgDoc(50, 50, '0 0 50 50',
    '<rect x="1" y="3" width="48" height="44" rx="7" fill="#00843d" stroke="#005a2a" stroke-width="1"/>'
    + '<rect x="4" y="6" width="42" height="38" rx="5" fill="none" stroke="#ffffff" stroke-width="2"/>'));

// Video list poster (85 x 87): sky, a Meteocons cloud and a play button.
writeSvg('poster', svgDoc(85, 87, '0 0 85 87',
    '<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#60a5fa"/>'
    + '<stop offset="1" stop-color="#1e3a8a"/></linearGradient></defs>'
    + '<rect x="0.5" y="0.5" width="84" height="86" rx="8" fill="url(#sky)" stroke="#bfdbfe" stroke-opacity="0.7"/>'
    + `<g transform="translate(4 2) scale(1.2)">${prefixIds(meteo('partly-cloudy-day'), 'p')}</g>`
    + '<circle cx="42.5" cy="56" r="15" fill="#000000" fill-opacity="0.45" stroke="#ffffff" stroke-width="2"/>'
    + '<path d="M37.5 48v16l13-8z" fill="#ffffff"/>'));

// Bitmap patterns and backgrounds.
writePng('mainViewBG.png', 320, 480, svgDoc(320, 480, '0 0 320 480',
    '<defs><linearGradient id="b" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1f63ad"/>'
    + '<stop offset="0.55" stop-color="#0f3f7e"/><stop offset="1" stop-color="#082a57"/></linearGradient>'
    + '<radialGradient id="g" cx="0.5" cy="0" r="0.8"><stop offset="0" stop-color="#ffffff" stop-opacity="0.18"/>'
    + '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient></defs>'
    + '<rect width="320" height="480" fill="url(#b)"/><rect width="320" height="480" fill="url(#g)"/>'));
writePng('bannerBG.png', 320, 50, svgDoc(320, 50, '0 0 320 50',
    '<defs><linearGradient id="b" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2b3544"/>'
    + '<stop offset="1" stop-color="#0d1117"/></linearGradient></defs>'
    + '<rect width="320" height="50" fill="url(#b)"/><rect width="320" height="1" fill="#4b5a70"/>'));
writePng('previsioniRowBackground.png', 320, 33, svgDoc(320, 33, '0 0 320 33',
    '<defs><linearGradient id="b" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1c4f8f"/>'
    + '<stop offset="1" stop-color="#123a6e"/></linearGradient></defs>'
    + '<rect width="320" height="33" fill="url(#b)"/><rect width="320" height="1" fill="#ffffff" fill-opacity="0.12"/>'
    + '<rect y="32" width="320" height="1" fill="#061a36"/>'));
writePng('pulsanteDettaglio.png', 121, 29, svgDoc(121, 29, '0 0 121 29',
    glass(121, 29, '#4a8ddf', '#1a4f95')
    + '<rect x="0.5" y="0.5" width="120" height="28" rx="6" fill="url(#b)" stroke="#a9cbf2" stroke-opacity="0.8"/>'
    + '<rect x="2" y="1.5" width="117" height="12" rx="5" fill="url(#bh)"/>'));
writePng('bottoneVideo.png', 55, 23, svgDoc(55, 23, '0 0 55 23',
    '<rect x="0.5" y="0.5" width="54" height="22" rx="6" fill="#000000" fill-opacity="0.6" stroke="#ffffff" stroke-opacity="0.8"/>'));
writePng('riga.png', 282, 1, svgDoc(282, 1, '0 0 282 1', '<rect width="282" height="1" fill="#518bcb"/>'));

// ------------------------------------------------- sea panel and forecasts

// Wind arrows (17 x 31), pointing up (north) before the screen turns them by
// the report's rotation; the colour tells the strength.
const winds = {
    vento_debole: '#4ade80', vento_moderato: '#facc15', vento_forte: '#fb923c', vento_burrasca: '#ef4444',
};
for (const [name, color] of Object.entries(winds))
    writeSvg(name, svgDoc(17, 31, '0 0 17 31',
        `<path d="M8.5 1L15.8 12.5H11V30H6V12.5H1.2Z" fill="${color}" stroke="#0b1f3a" stroke-width="0.9" stroke-linejoin="round"/>`));

// Sea states (38 x 16): waves that grow from a calm sea to a rough one.
function waves(amplitude, period, foam) {
    const w = 38, h = 16, mid = 9;
    let d = `M0 ${h}V${mid}`;
    for (let x = 0; x <= w; x += 0.5)
        d += `L${x} ${(mid - amplitude * Math.sin((x / period) * 2 * Math.PI)).toFixed(2)}`;
    d += `V${h}Z`;
    let crest = '';
    if (foam)
        for (let x = period / 4; x < w; x += period)
            crest += `<circle cx="${x.toFixed(2)}" cy="${(mid - amplitude).toFixed(2)}" r="1.6" fill="#ffffff"/>`;
    return svgDoc(w, h, `0 0 ${w} ${h}`,
        '<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#7dd3fc"/>'
        + '<stop offset="1" stop-color="#0369a1"/></linearGradient></defs>'
        + `<path d="${d}" fill="url(#s)" stroke="#e0f2fe" stroke-width="0.8"/>${crest}`);
}
writeSvg('mare_calmo', waves(0.4, 19, false));
writeSvg('mare_poco_mosso', waves(1.2, 9.5, false));
writeSvg('mare_mosso', waves(2.4, 9.5, false));
writeSvg('mare_molto_mosso', waves(3.6, 12.7, true));
writeSvg('mare_agitato', waves(5, 12.7, true));

// Weather flags of the report ("%@.png" in rows, "%@Big.png" in the header):
// a round badge with a glyph. Codes and words for the data service.
const flags = [
    ['flag_vento', 'vento forte', 'strong wind', '#0ea5e9', 'wind'],
    ['flag_nebbia', 'banchi di nebbia', 'fog banks', '#64748b', 'mist'],
    ['flag_gelo', 'gelate', 'frost', '#6366f1', 'snowflake'],
    ['flag_caldo', 'caldo intenso', 'heat', '#f97316', 'temperature-plus'],
    ['flag_allerta', 'allerta meteo', 'weather warning', '#ef4444', 'alert-triangle'],
];
const flagTsv = ['code\tdescrizione\tdescription\timage\tbigImage'];
for (const [code, it, en, color, icon] of flags) {
    const svg = (s) => svgDoc(s, s, '0 0 24 24',
        `<circle cx="12" cy="12" r="11.25" fill="${color}" stroke="#ffffff" stroke-width="1.2"/>`
        + `<g transform="translate(4.5 4.5) scale(0.625)">${tabler(icon, '#ffffff', 2.4)}</g>`);
    writePng(`${code}.png`, 18, 18, svg(18));
    writePng(`${code}Big.png`, 20, 20, svg(20));
    flagTsv.push([code, it, en, `${code}.png`, `${code}Big.png`].join('\t'));
}
fs.writeFileSync(path.join(resDir, 'weather-flags.tsv'), flagTsv.join('\n') + '\n');

// Application icon.
writePng('Icon.png', 57, 57, svgDoc(57, 57, '0 0 57 57',
    '<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3b82f6"/>'
    + '<stop offset="1" stop-color="#1e3a8a"/></linearGradient></defs>'
    + '<rect width="57" height="57" rx="10" fill="url(#sky)"/>'
    + `<g transform="translate(-3.5 -4) scale(1)">${prefixIds(meteo('partly-cloudy-day'), 'p')}</g>`));

// ------------------------------------------------------- nations' flags

// The nations' flags, named by the lower-cased two-letter nation code. Codes
// that name no nation (the European Union, the former Netherlands Antilles)
// and the United Kingdom's parts are left out.
const skip = new Set(['eu', 'an']);
for (const f of fs.readdirSync(flagsDir).sort()) {
    const code = f.replace(/\.png$/, '');
    if (!/^[a-z]{2}$/.test(code) || skip.has(code))
        continue;
    fs.copyFileSync(path.join(flagsDir, f), path.join(imgDir, f));
}

fs.writeFileSync(path.join(pngSrcDir, 'manifest.txt'), manifest.join('\n') + '\n');
