{"base": "Particles/Additive"}
