sampler S { MinFilter = CUBIC; }
prelude { }
