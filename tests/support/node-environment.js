// Linked in front of the browser build's test programs: under Node they see the environment
// (LUMORA_SOURCE_DIR and the like) as the native test programs do.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  Object.assign(ENV, process.env);
}]);
