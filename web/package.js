// Before all of the program's code (given to the linker with
// --extern-pre-js): the page's Module object, whose getPreloadedPackage the
// package's loader asks for brevantis.data, with the size the build gave
// it, before it fetches the file. The size is kept for brevantis.js, which
// checks what arrived against it; the file is fetched as usual.
var Module = {
  getPreloadedPackage: function (name, size) {
    Module.expectedPackageBytes = size;
    return null;
  }
};
