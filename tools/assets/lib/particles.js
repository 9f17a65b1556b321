'use strict';
// Particle definitions in the usual particle-designer property-list format:
// gravity-mode emitters whose texture is both shipped beside them and
// embedded (gzip, base64) so either way of loading finds it.

const zlib = require('zlib');
const { canvas, C, poly, ellipse, fillRound } = require('./gfx');

function confettiTexture() {
  const cv = canvas(32, 32);
  const ctx = cv.getContext('2d');
  fillRound(ctx, 6, 10, 20, 12, 3, C.white);
  return cv.toBuffer('image/png');
}

function petalTexture() {
  const cv = canvas(32, 32);
  const ctx = cv.getContext('2d');
  ellipse(ctx, 16, 16, 8, 13, C.white, 0.5);
  poly(ctx, [[16, 2], [13, 8], [19, 8]], 'rgba(0,0,0,0)');
  return cv.toBuffer('image/png');
}

function color(prefix, [r, g, b, a]) {
  return { [`${prefix}Red`]: r, [`${prefix}Green`]: g, [`${prefix}Blue`]: b, [`${prefix}Alpha`]: a };
}

function emitter(o, textureFile, png) {
  return {
    configName: o.name,
    emitterType: 0,
    duration: o.duration,
    maxParticles: o.maxParticles,
    particleLifespan: o.life,
    particleLifespanVariance: o.lifeVar,
    angle: o.angle,
    angleVariance: o.angleVar,
    speed: o.speed,
    speedVariance: o.speedVar,
    gravityx: o.gravity[0],
    gravityy: o.gravity[1],
    radialAcceleration: 0,
    radialAccelVariance: 0,
    tangentialAcceleration: 0,
    tangentialAccelVariance: 0,
    sourcePositionx: 0,
    sourcePositiony: 0,
    sourcePositionVariancex: o.spread[0],
    sourcePositionVariancey: o.spread[1],
    startParticleSize: o.size,
    startParticleSizeVariance: o.sizeVar,
    finishParticleSize: o.endSize,
    FinishParticleSizeVariance: o.sizeVar / 2,
    rotationStart: 0,
    rotationStartVariance: 180,
    rotationEnd: o.spin,
    rotationEndVariance: o.spin,
    ...color('startColor', o.start),
    ...color('startColorVariance', o.startVar),
    ...color('finishColor', o.end),
    ...color('finishColorVariance', o.startVar),
    maxRadius: 0,
    maxRadiusVariance: 0,
    minRadius: 0,
    minRadiusVariance: 0,
    rotatePerSecond: 0,
    rotatePerSecondVariance: 0,
    blendFuncSource: 770,
    blendFuncDestination: 771,
    textureFileName: textureFile,
    textureImageData: zlib.gzipSync(png, { level: 9 }).toString('base64'),
  };
}

// Whole-number values of the float keys are written as reals, as particle
// editors write them; only the integer keys keep integer elements.
const INTEGER_KEYS = new Set(['emitterType', 'maxParticles', 'blendFuncSource', 'blendFuncDestination']);

function toXml(plist, def) {
  return plist.build(def, { pretty: true, indent: '  ' })
    .replace(/<key>(\w+)<\/key>(\s*)<integer>(-?\d+)<\/integer>/g,
      (all, key, space, n) => (INTEGER_KEYS.has(key) ? all : `<key>${key}</key>${space}<real>${n}</real>`)) + '\n';
}

// zlib's gzip writes no time stamp for a buffer, so the embedded data repeats.
function particles() {
  const confetti = confettiTexture();
  const petal = petalTexture();
  return [
    {
      file: 'ending_particle.plist',
      textureFile: 'ending_particle.png',
      png: confetti,
      def: emitter({
        name: 'ending_particle', duration: 3.5, maxParticles: 220, life: 4.5, lifeVar: 0.8,
        angle: 270, angleVar: 25, speed: 160, speedVar: 60, gravity: [0, -180], spread: [380, 20],
        size: 26, sizeVar: 8, endSize: 18, spin: 540,
        start: [1, 0.75, 0.3, 1], startVar: [0.4, 0.5, 0.6, 0], end: [1, 0.8, 0.5, 0.9],
      }, 'ending_particle.png', confetti),
    },
    {
      file: 'flower_particle2.plist',
      textureFile: 'flower_particle2.png',
      png: petal,
      def: emitter({
        name: 'flower_particle2', duration: -1, maxParticles: 60, life: 6, lifeVar: 1.5,
        angle: 270, angleVar: 50, speed: 60, speedVar: 25, gravity: [25, -30], spread: [340, 10],
        size: 28, sizeVar: 10, endSize: 20, spin: 360,
        start: [1, 0.72, 0.82, 1], startVar: [0, 0.12, 0.12, 0], end: [1, 0.85, 0.9, 0],
      }, 'flower_particle2.png', petal),
    },
  ];
}

module.exports = { particles, toXml };
