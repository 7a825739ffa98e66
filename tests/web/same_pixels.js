// Whether two PNG files hold the same picture: the same header and the same
// filtered rows once inflated, whatever their compression. Prints one line
// naming the first difference and exits 1, or exits 0.
//   node same_pixels.js A.png B.png
'use strict';
const fs = require('fs');
const zlib = require('zlib');

function picture(path) {
    const b = fs.readFileSync(path);
    if (b.length < 8 || b.toString('latin1', 1, 4) !== 'PNG') throw new Error(`${path}: not a PNG file`);
    let header = null;
    const packed = [];
    for (let pos = 8; pos + 12 <= b.length;) {
        const n = b.readUInt32BE(pos);
        const type = b.toString('latin1', pos + 4, pos + 8);
        const data = b.subarray(pos + 8, pos + 8 + n);
        if (type === 'IHDR') header = data;
        if (type === 'IDAT') packed.push(data);
        pos += 12 + n;
    }
    if (!header) throw new Error(`${path}: no header`);
    return { header, rows: zlib.inflateSync(Buffer.concat(packed)) };
}

try {
    const [a, b] = process.argv.slice(2).map(picture);
    if (!a.header.equals(b.header)) {
        console.log('the pictures differ in size or kind');
        process.exit(1);
    }
    if (!a.rows.equals(b.rows)) {
        const width = a.header.readUInt32BE(0), channels = a.header[9] === 6 ? 4 : 3;
        let i = 0;
        while (a.rows[i] === b.rows[i]) ++i;
        const stride = width * channels + 1;
        console.log(`the pictures differ first at row ${Math.floor(i / stride)}, ` +
                    `pixel ${Math.floor(((i % stride) - 1) / channels)}`);
        process.exit(1);
    }
} catch (e) {
    console.log(e.message);
    process.exit(1);
}
