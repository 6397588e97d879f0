// Node has no Web Audio. The scripted runner's sound device is a silent one, as SDL's dummy
// driver is on the desktop: its processor is never asked for samples, and nothing needs resuming.
// Node 20 has no navigator either, which SDL asks for a microphone: there is none.
if (typeof navigator === 'undefined') globalThis.navigator = {};
if (typeof AudioContext === 'undefined') {
  globalThis.AudioContext = class {
    constructor() {
      this.sampleRate = 44100;
      this.state = 'running';
      this.destination = {};
    }
    createScriptProcessor() {
      return { connect() {}, disconnect() {} };
    }
    resume() {}
    suspend() {}
    close() {}
  };
  var autoResumeAudioContext = function () {};
}
