Fiber.abort(123)
