// A deck made by the npm package genanki-js, which is written for browsers:
// its download is replaced by a file. node genanki-js.mjs OUT.apkg
import fs from 'fs';
import { createRequire } from 'module';
const require = createRequire(process.cwd() + '/');
const JSZip = require('jszip');
const sqljs = require('sql.js');
const out = process.argv[2];
const generate = JSZip.prototype.generateAsync;
JSZip.prototype.generateAsync = function () {
    return generate.call(this, { type: 'nodebuffer' }).then(b => {
        fs.writeFileSync(out, b);
        return b;
    });
};
const dist = process.cwd() + '/node_modules/genanki-js/dist/';
fs.writeFileSync(dist + 'genanki.mjs', fs.readFileSync(dist + 'genanki.js', 'utf8')
    .replace('import { saveAs } from "file-saver";', 'const saveAs = () => {};'));
const { Model, Deck, Package } = await import(dist + 'genanki.mjs');
const SQL = typeof sqljs === 'function' ? await sqljs() : sqljs;
const model = new Model({
    name: 'Basic', id: '1543634829843',
    flds: [{ name: 'Front' }, { name: 'Back' }],
    req: [[0, 'all', [0]]],
    tmpls: [{ name: 'Card 1', qfmt: '{{Front}}', afmt: '{{FrontSide}}<hr id=answer>{{Back}}' }],
});
const deck = new Deck(1276438724672, 'Цветове');
deck.addNote(model.note(['red', 'червен']));
deck.addNote(model.note(['"quoted"\tand tabbed', 'в кавички<div>и табулация</div>']));
const pkg = new Package();
pkg.addDeck(deck);
pkg.setSqlJs(new SQL.Database());
pkg.writeToFile('deck.apkg');
