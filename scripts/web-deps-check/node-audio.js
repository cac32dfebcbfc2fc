// Node has no Web Audio. SDL's emscripten audio driver opens its device with
// these few parts of it, and SDL2_mixer loads clips only into an open device,
// so they stand in for a browser's under Node: nothing is ever played. This
// file is for the check alone; a page has the real ones.
var navigator = globalThis.navigator || {};
var document = {
  getElementById: function () { return null; },
  addEventListener: function () {},
};
function AudioContext() {
  this.sampleRate = 44100;
  this.state = "running";
  this.destination = {};
}
AudioContext.prototype.createScriptProcessor = function () {
  return { connect: function () {}, disconnect: function () {} };
};
AudioContext.prototype.resume = function () {};
AudioContext.prototype.close = function () {};
