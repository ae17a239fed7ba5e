namespace sluvara {}
