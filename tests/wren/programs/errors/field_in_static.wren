class Foo {
  static bad { _field }
}
