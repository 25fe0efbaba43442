// A deck made by the npm package anki-apkg-export: node anki-apkg-export.js OUT.apkg
const fs = require('fs');
const AnkiExport = require('anki-apkg-export').default;
const apkg = new AnkiExport('Животни');
apkg.addCard('cat', 'котка');
apkg.addCard('<b>dog</b> &amp; puppy', 'куче<br>пес');
apkg.save().then(zip => fs.writeFileSync(process.argv[2], zip, 'binary'));
